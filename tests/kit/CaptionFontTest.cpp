// The font table against the fonts installed here, and the widths the
// application measures against the widths ffmpeg's libass draws.
#include "core/captions/CaptionMetrics.h"
#include "core/captions/HeadlineMetrics.h"
#include "kit/BinaryManager.h"
#include "kit/CaptionFont.h"
#include "kit/ChildProcess.h"
#include "kit/FontTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

using Style = CaptionStyle;

// Checks three things: the fontconfig file is stable across writes, the environment points
// fontconfig at it, and each table substitute resolves to its face by both names through fc-match.
TEST(CaptionFontTest, EveryTableFontIsInstalledAndResolvedByFontconfig)
{
    const QString conf = FontTable::writeFontconfigFile();
    ASSERT_FALSE(conf.isEmpty());
    EXPECT_TRUE(conf.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));
    // Written again only when it differs.
    const QDateTime written = QFileInfo(conf).lastModified();
    EXPECT_EQ(FontTable::writeFontconfigFile(), conf);
    // Comparing modification times catches a rewrite even when the content came out the same.
    EXPECT_EQ(QFileInfo(conf).lastModified(), written);

    const QProcessEnvironment environment = FontTable::environment(QProcessEnvironment::systemEnvironment());
    // FONTCONFIG_FILE is the variable fontconfig reads, so child processes such as fc-match and
    // ffmpeg use the table's configuration.
    EXPECT_EQ(environment.value(QStringLiteral("FONTCONFIG_FILE")), conf);

    // The font cache the launch builds ahead is the one ffmpeg reads: made
    // afresh here, it must carry the table's names, and leave fontconfig
    // nothing to build on the export's path (the matching below adds nothing).
    QDir cache(QFileInfo(conf).absolutePath() + QStringLiteral("/cache"));
    // Removing the cache first makes buildCache do the whole build. removeRecursively also returns
    // true when the folder does not exist.
    ASSERT_TRUE(cache.removeRecursively());
    ASSERT_TRUE(FontTable::buildCache());
    // Records each cache file as its name plus its modification time in milliseconds, so a later
    // comparison spots any new or rewritten file.
    const auto cacheFiles = [&cache] {
        QStringList files;
        for (const QFileInfo& file : cache.entryInfoList(QDir::Files))
            files << file.fileName() + QLatin1Char(' ') + QString::number(file.lastModified().toMSecsSinceEpoch());
        return files;
    };
    const QStringList built = cacheFiles();
    EXPECT_FALSE(built.isEmpty());

    for (const FontSubstitute& substitute : FontTable::substitutes()) {
        EXPECT_TRUE(CaptionFont::isInstalled(substitute.postScriptName)) << substitute.postScriptName.toStdString();
        EXPECT_TRUE(CaptionFont::isInstalled(substitute.fullName)) << substitute.fullName.toStdString();
        // Looking up a face by full name must return the entry's own face.
        EXPECT_EQ(FontTable::face(substitute.fullName), substitute.face);
        // fontconfig's own matching, as ffmpeg's text filters use it, lands on the same face.
        for (const QString& name : {substitute.postScriptName, substitute.fullName}) {
            const ProcessResult result = ChildProcess::run(
                // The command line parses a name pattern, where "-" would start a size.
                QStringLiteral("fc-match"),
                {QStringLiteral("--format=%{family[0]}|%{style}|%{fullname}"),
                 QString(name).replace(QLatin1Char('-'), QStringLiteral("\\-"))},
                30000, environment);
            ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();
            const QStringList parts = QString::fromUtf8(result.standardOutput).split(QLatin1Char('|'));
            // The format yields three fields joined by '|', so any other count means unexpected
            // output.
            ASSERT_EQ(parts.size(), 3);
            EXPECT_EQ(parts[0], substitute.face.family) << name.toStdString();
            // fontconfig may list several comma-separated styles and full names for one face, and
            // any one matching is enough. The family must equal the first family exactly.
            EXPECT_TRUE(parts[1].split(QLatin1Char(',')).contains(substitute.face.style)) << name.toStdString();
            EXPECT_TRUE(parts[2].split(QLatin1Char(',')).contains(substitute.face.fullName)) << name.toStdString();
        }
    }
    // The cache files are unchanged after all this matching, which shows fc-match added nothing to
    // the cache built ahead.
    EXPECT_EQ(cacheFiles(), built);
    // Every caption look, and the headline, must name a font the table knows.
    for (const Style::Look look : Style::allCases<Style::Look>())
        EXPECT_TRUE(FontTable::face(Style::spec(look).fontFullName).has_value());
    EXPECT_TRUE(FontTable::face(HeadlineMetrics::fontFullName).has_value());
}

TEST(CaptionFontTest, MissingFontFallsBackToAnEstimate)
{
    EXPECT_FALSE(CaptionFont::isInstalled(QStringLiteral("NoSuchFont-Bold")));
    // A font that is not installed gets an estimate of 0.6 of the size per character. "café" is
    // counted as 4 characters at size 50, which gives 50 × 4 × 0.6 = 120.
    EXPECT_DOUBLE_EQ(CaptionFont::width(QStringLiteral("café"), QStringLiteral("NoSuchFont-Bold"), 50), 50 * 4 * 0.6);
    EXPECT_DOUBLE_EQ(CaptionFont::lineHeightRatio(QStringLiteral("NoSuchFont-Bold")),
                     CaptionFont::fallbackLineHeightRatio);
    // No QFont is returned for a missing font, unlike for the installed font used below.
    EXPECT_FALSE(CaptionFont::font(QStringLiteral("NoSuchFont-Bold"), 20).has_value());

    // Widths scale with the size; a real font measures text, not characters.
    const QString heavy = QStringLiteral("AvenirNext-Heavy");
    // The width at size 100 is the reference, and half the size must give half the width to within
    // floating-point error.
    const double at100 = CaptionFont::width(QStringLiteral("WILL"), heavy, 100);
    EXPECT_NEAR(CaptionFont::width(QStringLiteral("WILL"), heavy, 50), at100 / 2, 1e-9);
    // Equal character counts with different widths show that real glyph advances are measured.
    EXPECT_GT(CaptionFont::width(QStringLiteral("WWWW"), heavy, 100), CaptionFont::width(QStringLiteral("IIII"), heavy, 100));
    // An empty string measures zero, with no per-character estimate.
    EXPECT_EQ(CaptionFont::width(QString(), heavy, 100), 0);
    Style style;
    const CaptionMetrics metrics(style, 1080, 1920);
    // measure(metrics) returns a function that scales the size-100 width to metrics.fontSize, so
    // the two must agree exactly.
    EXPECT_DOUBLE_EQ(CaptionFont::measure(metrics)(QStringLiteral("WILL")), at100 * metrics.fontSize / 100);
    const double ratio = CaptionFont::lineHeightRatio(heavy);
    // A real font's line height lies between 0.8 and 2 times its size.
    EXPECT_GT(ratio, 0.8);
    EXPECT_LT(ratio, 2.0);
}

// A path inside a single-quoted filter argument.
QString filterQuoted(QString path)
{
    // Backslashes are doubled first, so the backslashes added for ':' and quotes are not doubled
    // again. For example, C:\x becomes C\:\\x.
    return path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char(':'), QStringLiteral("\\:"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
}

// The extent of bright pixels in each band of a grey frame.
struct Extent {
    // -1 marks a band in which no bright column was found.
    int left = -1;
    int right = -1;
    // Counts columns inclusively: left 10 and right 19 give a width of 10, and an empty band gives
    // 0.
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

// Scans the frame column by column, one byte per pixel in row-major order. It records the first
// and last columns that have a pixel brighter than 127 in rows top up to, but not including,
// bottom.
Extent extentIn(const QByteArray& grey, int frameWidth, int top, int bottom)
{
    Extent extent;
    for (int x = 0; x < frameWidth; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (quint8(grey[y * frameWidth + x]) > 127) {
                if (extent.left < 0)
                    extent.left = x;
                extent.right = x;
                // One bright pixel is enough to count a column, so the rest of that column is
                // skipped.
                break;
            }
        }
    }
    return extent;
}

// Renders one caption per look onto a black frame with ffmpeg's ass filter, each centred in its
// own band. It then compares the drawn ink width with the application's measured width less the
// side bearings, allowing 2 percent.
TEST(CaptionFontTest, MeasuredWidthsMatchTheWidthsLibassDraws)
{
    const std::optional<QString> ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
    ASSERT_TRUE(ffmpeg.has_value());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const int frameWidth = 1080;
    const int frameHeight = 1920;
    // Each look gets a horizontal strip 220 rows tall, and 1920 rows hold 8 whole strips.
    const int band = 220;
    struct Row {
        Style::Look look;
        QString text;
        double expectedInk; // measured advance less the outer side bearings
        // The full measured advance, kept for the failure message.
        double measured;
    };
    QList<Row> rows;
    // The play resolution equals the frame, so script coordinates are frame pixels. WrapStyle 2
    // turns off automatic wrapping, so each caption stays on one line.
    QString script = QStringLiteral("[Script Info]\nScriptType: v4.00+\nPlayResX: %1\nPlayResY: %2\nWrapStyle: 2\n"
                                    "ScaledBorderAndShadow: yes\nYCbCr Matrix: None\n\n[V4+ Styles]\n"
                                    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                                    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                                    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n")
                         .arg(frameWidth)
                         .arg(frameHeight);
    QString events = QStringLiteral("\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                                    "Effect, Text\n");
    for (const Style::Look look : Style::allCases<Style::Look>()) {
        Style style;
        style.look = look;
        const CaptionMetrics metrics(style, frameWidth, frameHeight);
        // Looks that uppercase their text get an all-capitals sentence, so the measured text
        // matches the drawn text.
        const QString text = metrics.uppercase ? QStringLiteral("HAVE A LOVELY DAY")
                                               : QStringLiteral("Wave to the happy crowd");
        const double measured = CaptionFont::measure(metrics)(text);
        const std::optional<QFont> font = CaptionFont::font(metrics.fontPostScriptName, 100);
        ASSERT_TRUE(font.has_value()) << metrics.fontPostScriptName.toStdString();
        const QFontMetricsF at100(*font);
        // The ink starts after the first glyph's left bearing and ends before the last glyph's
        // right bearing. Bearings are read at size 100 and scaled to the caption size, as the
        // width is.
        const double bearings = (at100.leftBearing(text.front()) + at100.rightBearing(text.back())) * metrics.fontSize / 100;
        rows.append({look, text, measured - bearings, measured});

        // Fontsize is the ratio times the caption size, rounded to a whole number; for example, a
        // ratio of 1.2 at size 80 gives 96.
        const long fontSize = std::lround(CaptionFont::lineHeightRatio(metrics.fontPostScriptName) * metrics.fontSize);
        const QString name = Style::rawValue(look);
        // The style draws white text with zero outline and shadow widths, centre alignment 5 and
        // left-to-right fields, so only glyph ink is bright.
        script += QStringLiteral("Style: %1,%2,%3,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,5,0,0,0,1\n")
                      .arg(name, metrics.fontFullName)
                      .arg(fontSize);
        // The centre of this look's band: row 0 at 110, row 1 at 330, and so on. rows already
        // holds this look's entry, hence size minus 1.
        const int centreY = band / 2 + band * int(rows.size() - 1);
        // \an5 with \pos puts the caption's centre at x 540, the frame's middle, and at the band's
        // centre y.
        events += QStringLiteral("Dialogue: 0,0:00:00.00,0:00:05.00,%1,,0,0,0,,{\\an5\\pos(540,%2)}%3\n")
                      .arg(name)
                      .arg(centreY)
                      .arg(text);
    }
    const QString scriptPath = folder.filePath(QStringLiteral("captions.ass"));
    QFile file(scriptPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((script + events).toUtf8());
    file.close();

    // Produces one 1080×1920 black frame with the captions burned in, written to standard output
    // as raw 8-bit grey. FontTable's environment lets libass find the table's fonts.
    const ProcessResult result = ChildProcess::run(
        *ffmpeg,
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=black:s=%1x%2:d=1").arg(frameWidth).arg(frameHeight), QStringLiteral("-vf"),
         QStringLiteral("ass=filename='") + filterQuoted(scriptPath) + QLatin1Char('\''), QStringLiteral("-frames:v"), QStringLiteral("1"),
         QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
         QStringLiteral("-")},
        60000, FontTable::environment());
    ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();
    // Exactly width × height bytes, 2,073,600 in all, means one grey frame with one byte per
    // pixel.
    ASSERT_EQ(result.standardOutput.size(), frameWidth * frameHeight);

    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Extent drawn = extentIn(result.standardOutput, frameWidth, band * i, band * (i + 1));
        // The relative error is taken against the expected ink; for example, 1010 drawn against
        // 1000 expected gives 0.01, within the 2 percent allowed.
        const double difference = std::abs(drawn.width() - row.expectedInk) / row.expectedInk;
        EXPECT_LT(difference, 0.02) << Style::rawValue(row.look).toStdString() << ": drawn " << drawn.width()
                                    << " px, measured " << row.measured << " px (ink " << row.expectedInk << ")";
        // Centred where the script puts it.
        EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 540, row.expectedInk * 0.02 + 8)
            << Style::rawValue(row.look).toStdString();
    }
}

} // namespace
