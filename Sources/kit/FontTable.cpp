#include "kit/FontTable.h"

#include "core/common/AtomicFile.h"
#include "core/common/StorageName.h"
#include "kit/ChildProcess.h"
#include "kit/PieceLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

FontSubstitute entry(const char* postScriptName, const char* fullName, const char* family, const char* style,
                     const char* faceFullName, const char* package)
{
    return {QString::fromLatin1(postScriptName), QString::fromLatin1(fullName),
            FontFace{QString::fromLatin1(family), QString::fromLatin1(style), QString::fromLatin1(faceFullName),
                     QString::fromLatin1(package)}};
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

namespace FontTable {

const QList<FontSubstitute>& substitutes()
{
    // Avenir Next: a geometric sans, stood in for by League Spartan at the same weights.
    // Impact: tall condensed capitals, Bebas Neue Bold (the looks that use it are all capitals).
    // Arial Rounded MT Bold: Quicksand Bold, rounded terminals.
    // Georgia Bold Italic: TeX Gyre Schola (Century Schoolbook), a wide sturdy serif.
    // American Typewriter Bold: TeX Gyre Cursor Bold, a typewriter face of the same mean width.
    // Arial Bold and Helvetica: their metric-compatible clones.
    static const QList<FontSubstitute> table{
        entry("AvenirNext-Heavy", "Avenir Next Heavy", "League Spartan", "ExtraBold", "League Spartan ExtraBold",
              "fonts-league-spartan"),
        entry("AvenirNext-DemiBold", "Avenir Next Demi Bold", "League Spartan", "SemiBold",
              "League Spartan SemiBold", "fonts-league-spartan"),
        entry("AvenirNext-Bold", "Avenir Next Bold", "League Spartan", "Bold", "League Spartan Bold",
              "fonts-league-spartan"),
        entry("Impact", "Impact", "Bebas Neue", "Bold", "BebasNeueBold", "fonts-bebas-neue"),
        entry("ArialRoundedMTBold", "Arial Rounded MT Bold", "Quicksand", "Bold", "Quicksand Bold",
              "fonts-quicksand"),
        entry("Georgia-BoldItalic", "Georgia Bold Italic", "TeX Gyre Schola", "Bold Italic",
              "TeX Gyre Schola Bold Italic", "fonts-texgyre"),
        entry("AmericanTypewriter-Bold", "American Typewriter Bold", "TeX Gyre Cursor", "Bold",
              "TeX Gyre Cursor Bold", "fonts-texgyre"),
        entry("Arial-BoldMT", "Arial Bold", "Liberation Sans", "Bold", "Liberation Sans Bold",
              "fonts-liberation2"),
        entry("Helvetica", "Helvetica", "TeX Gyre Heros", "Regular", "TeX Gyre Heros", "fonts-texgyre"),
    };
    return table;
}

std::optional<FontFace> face(const QString& name)
{
    for (const FontSubstitute& substitute : substitutes()) {
        if (substitute.postScriptName == name || substitute.fullName == name)
            return substitute.face;
    }
    return std::nullopt;
}

QString fontconfigText(const QString& cacheFolder)
{
    // The system's folders and rules, but a cache of its own: the names below are
    // added to the fonts as fontconfig scans them, which a cache made without
    // them would hide. libass selects a face by family name, so each stand-in
    // face carries the macOS names as families of its own.
    QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Written by Snapkeel: the free fonts that stand in for the macOS fonts of its\n"
        "     captions, headline and branding. -->\n"
        "<fontconfig>\n"
        "  <dir>/usr/share/fonts</dir>\n"
        "  <dir>/usr/local/share/fonts</dir>\n"
        "  <dir prefix=\"xdg\">fonts</dir>\n"
        "  <dir>~/.fonts</dir>\n"
        "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n");
    text += QStringLiteral("  <cachedir>%1</cachedir>\n").arg(escaped(cacheFolder));
    for (const FontSubstitute& substitute : substitutes()) {
        text += QStringLiteral("  <match target=\"scan\">\n"
                               "    <test name=\"fullname\"><string>%1</string></test>\n"
                               "    <edit name=\"family\" mode=\"append\"><string>%2</string>"
                               "<string>%3</string></edit>\n"
                               "  </match>\n")
                    .arg(escaped(substitute.face.fullName), escaped(substitute.fullName),
                         escaped(substitute.postScriptName));
    }
    text += QStringLiteral("</fontconfig>\n");
    return text;
}

QString writeFontconfigFile(const QString& folder)
{
    const QString directory =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                               + QLatin1Char('/') + StorageName::folder + QStringLiteral("/fonts")
                         : folder;
    if (!QDir().mkpath(directory))
        return QString();
    const QString path = directory + QStringLiteral("/snapkeel-fonts.conf");
    const QByteArray contents = fontconfigText(directory + QStringLiteral("/cache")).toUtf8();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == contents)
        return path;
    try {
        AtomicFile::write(path, contents);
    } catch (const AtomicFile::WriteError&) {
        return QString();
    }
    return path;
}

QProcessEnvironment environment(const QProcessEnvironment& base)
{
    QProcessEnvironment result = base;
    const QString path = writeFontconfigFile();
    if (!path.isEmpty())
        result.insert(QStringLiteral("FONTCONFIG_FILE"), path);
    return result;
}

bool buildCache(const std::function<bool()>& cancelled)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("fc-cache"));
    if (program.isEmpty())
        return false;
    PieceLog piece(QStringLiteral("font cache"));
    // A full scan of a large font collection on a busy machine stays well within this.
    constexpr int timeLimitMs = 120000;
    const ProcessResult result = ChildProcess::run(program, {}, timeLimitMs, environment(), cancelled);
    piece.end(result.succeeded() ? QStringLiteral("built") : QStringLiteral("failed"));
    return result.succeeded();
}

} // namespace FontTable
