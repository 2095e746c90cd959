#include "export/BrandingFont.h"

#include "kit/CaptionFont.h"
#include "kit/ChildProcess.h"
#include "kit/FontTable.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QStandardPaths>

namespace BrandingFont {

QString resolveFile(const QProcessEnvironment& environment)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
    const FontSubstitute* substitute = nullptr;
    for (const FontSubstitute& entry : FontTable::substitutes()) {
        if (entry.postScriptName == postScriptName)
            substitute = &entry;
    }
    if (program.isEmpty() || !substitute)
        return QString();
    // The table's fontconfig file gives the stand-in face the macOS name as a
    // family, so this finds the very face libass and the overlay use. The
    // full name, since fontconfig reads a "-" in a pattern as a size.
    const ProcessResult result = ChildProcess::run(
        program, {QStringLiteral("--format=%{file}"), substitute->fullName + QStringLiteral(":style=") + substitute->face.style},
        20000, environment);
    if (!result.succeeded())
        return QString();
    const QString path = QString::fromUtf8(result.standardOutput).trimmed();
    return QFileInfo(path).isFile() ? path : QString();
}

QString file()
{
    static const QString path = resolveFile(FontTable::environment());
    return path;
}

QFont font(double pixelSize)
{
    if (const std::optional<QFont> found = CaptionFont::font(postScriptName, pixelSize))
        return *found;
    QFont fallback(QStringLiteral("Liberation Sans"));
    fallback.setBold(true);
    fallback.setPixelSize(qMax(1, qRound(pixelSize)));
    return fallback;
}

double width(const QString& name, double pixelSize)
{
    return QFontMetricsF(font(pixelSize)).horizontalAdvance(name);
}

} // namespace BrandingFont
