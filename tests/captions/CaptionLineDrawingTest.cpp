// The caption line drawn on screen held against the frame the export burns
// for the same moment: the same words in the same places, in every kind of
// drawing (one coloured text, words placed on a block, words on a panel).
#include "core/captions/CaptionFilter.h"
#include "captions/CaptionLineView.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/SubtitleWriter.h"
#include "kit/BinaryManager.h"
#include "kit/CaptionFont.h"
#include "kit/ChildProcess.h"
#include "kit/FontTable.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Style = CaptionStyle;

// The preview and the export use the same frame size, so pixel boxes from both can be compared
// directly.
constexpr int frameWidth = 1080;
constexpr int frameHeight = 1920;
// A mid grey ground, so both the white letters and the black outline or
// panel show.
const QColor ground(128, 128, 128);

// Pixels of one picture that pass a test: their bounding box and number.
struct Found {
    // The box starts inverted, left at the width and right at -1, so the first match sets all four
    // sides; while count is 0 the box means nothing.
    int left = frameWidth;
    int top = frameHeight;
    int right = -1;
    int bottom = -1;
    int count = 0;

    bool empty() const { return count == 0; }
};

template <typename Test> Found find(const QImage& image, int top, int bottom, Test test)
{
    Found found;
    // Rows are clamped to the image, with bottom exclusive; scanlines are read as QRgb, which
    // needs a 32-bit format, as both callers supply.
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!test(qRed(line[x]), qGreen(line[x]), qBlue(line[x])))
                continue;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
            ++found.count;
        }
    }
    return found;
}

bool white(int r, int g, int b)
{
    return r > 200 && g > 200 && b > 200;
}

bool yellow(int r, int g, int b)
{
    // Yellow needs strong red and green with little blue, which white letters (blue over 200) and
    // the grey ground both fail.
    return r > 190 && g > 160 && b < 80;
}

bool dark(int r, int g, int b)
{
    // Dark means every channel is under 60, for the black outline or panel.
    return std::max({r, g, b}) < 60;
}

// The frame the export burns at a time, read back whole.
QImage burned(const QString& script, double time)
{
    // The script goes in a temporary folder that lasts only for this call; QSaveFile writes it
    // whole on commit.
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString scriptPath = folder.filePath(QStringLiteral("captions.ass"));
    QSaveFile file(scriptPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    EXPECT_TRUE(file.commit());
    const std::optional<QString> ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
    EXPECT_TRUE(ffmpeg.has_value());
    const QString graph =
        CaptionFilter::chain(scriptPath, std::nullopt, QStringLiteral("0:v"), QStringLiteral("outv"));
    // ffmpeg draws a grey frame of the same size at 10 frames per second for 2 seconds, burns the
    // captions through the app's own filter chain, seeks to the time and writes one raw RGB frame
    // to standard output.
    const ProcessResult result = ChildProcess::run(
        ffmpeg.value_or(QString()),
        {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
         QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x808080:s=%1x%2:r=10:d=2").arg(frameWidth).arg(frameHeight),
         QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("[outv]"),
         QStringLiteral("-ss"), QString::number(time), QStringLiteral("-frames:v"), QStringLiteral("1"),
         QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
         QStringLiteral("-")},
        120000, FontTable::environment());
    EXPECT_TRUE(result.succeeded()) << result.standardError.toStdString();
    // 1080 × 1920 × 3 bytes, 6,220,800, is one rgb24 frame; any other size returns a null image,
    // which the caller asserts against.
    const qsizetype bytes = qsizetype(frameWidth) * frameHeight * 3;
    EXPECT_EQ(result.standardOutput.size(), bytes);
    if (result.standardOutput.size() != bytes)
        return {};
    // This QImage only wraps the process output without owning it, so convertToFormat makes the
    // copy that outlives result.
    QImage rgb(reinterpret_cast<const uchar*>(result.standardOutput.constData()), frameWidth, frameHeight,
               frameWidth * 3, QImage::Format_RGB888);
    return rgb.convertToFormat(QImage::Format_RGB32);
}

// The same moment drawn by the preview at full size.
QImage drawn(const CaptionCue& cue, const Style& style, const CaptionMetrics& metrics, double time)
{
    QImage image(frameWidth, frameHeight, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    // The line is painted at scale 1.0, centred on the metrics' centre point, with the word active
    // at that time.
    CaptionLineView(cue, cue.activeWordIndex(time), style, metrics, 1.0, time)
        .paint(painter, QPointF(metrics.centerX, metrics.centerY));
    return image;
}

// An ASSERT in this helper returns only from the helper, so the calling test goes on to its next
// check.
void expectClose(const Found& preview, const Found& saved, int tolerance, const std::string& what)
{
    ASSERT_FALSE(saved.empty()) << what << ": nothing in the saved frame";
    ASSERT_FALSE(preview.empty()) << what << ": nothing on the preview";
    EXPECT_NEAR(preview.left, saved.left, tolerance) << what << " left";
    EXPECT_NEAR(preview.right, saved.right, tolerance) << what << " right";
    EXPECT_NEAR(preview.top, saved.top, tolerance) << what << " top";
    EXPECT_NEAR(preview.bottom, saved.bottom, tolerance) << what << " bottom";
}

TEST(CaptionLineDrawingTest, EachKindOfLineMatchesTheSavedFrame)
{
    struct Case {
        std::string name;
        Style::Look look;
        Style::Reveal reveal;
        Style::Highlight highlight;
        Style::Animation animation;
        bool (*marked)(int, int, int); // what picks out the spoken word or the panel
    };
    const QList<Case> cases{
        {"as spoken, spoken word coloured", Style::Look::bold, Style::Reveal::asSpoken, Style::Highlight::yellow,
         Style::Animation::none, &yellow},
        {"spoken word on a block", Style::Look::block, Style::Reveal::together, Style::Highlight::yellow,
         Style::Animation::none, &yellow},
        {"words on a panel", Style::Look::boxed, Style::Reveal::together, Style::Highlight::none,
         Style::Animation::none, &dark},
        {"popping words, settled", Style::Look::rounded, Style::Reveal::together, Style::Highlight::yellow,
         Style::Animation::pop, &yellow},
    };
    // At 1.2 s the third word, timed 0.9 to 2.0, is the active one, index 2.
    const double time = 1.2; // the second word has been spoken a while
    for (const Case& c : cases) {
        Style style;
        style.look = c.look;
        style.reveal = c.reveal;
        style.highlight = c.highlight;
        style.animation = c.animation;
        const CaptionMetrics metrics(style, frameWidth, frameHeight);
        // Words are uppercased when the metrics call for it, so both renderers draw the same text.
        const auto cased = [&](const char* text) {
            return metrics.uppercase ? QString::fromLatin1(text).toUpper() : QString::fromLatin1(text);
        };
        const CaptionCue cue{0.0, 2.0,
                             {{cased("Keep"), 0.0, 0.5}, {cased("it"), 0.5, 0.9}, {cased("moving"), 0.9, 2.0}}};
        ASSERT_EQ(cue.activeWordIndex(time), 2);
        // The same cue, style and metrics feed the export's subtitle script, with the font's
        // measured line height and widths.
        const QString script =
            SubtitleWriter::document({cue}, style, metrics, CaptionFont::lineHeightRatio(metrics.fontPostScriptName),
                                     std::nullopt, CaptionFont::measure(metrics));
        const QImage saved = burned(script, time);
        ASSERT_FALSE(saved.isNull()) << c.name;
        const QImage preview = drawn(cue, style, metrics, time);

        // Only a band two font sizes above and below the caption centre is searched, keeping stray
        // pixels elsewhere out.
        const int top = int(metrics.centerY - 2 * metrics.fontSize);
        const int bottom = int(metrics.centerY + 2 * metrics.fontSize);
        // The tolerance grows with the font, e.g. ceil(80 × 0.06) = 5 pixels for an 80-point font,
        // but never drops below 4.
        const int tolerance = std::max(4, int(std::ceil(metrics.fontSize * 0.06)));
        expectClose(find(preview, top, bottom, white), find(saved, top, bottom, white), tolerance,
                    c.name + ", the letters");
        expectClose(find(preview, top, bottom, c.marked), find(saved, top, bottom, c.marked), tolerance,
                    c.name + (c.marked == &dark ? ", the panel" : ", the spoken word"));
    }
}

TEST(CaptionLineDrawingTest, WordsNotYetSpokenKeepTheirPlaceUnseen)
{
    Style style;
    style.reveal = Style::Reveal::asSpoken;
    const CaptionMetrics metrics(style, frameWidth, frameHeight);
    const CaptionCue cue{0.0, 2.0, {{"ONE", 0.0, 1.0}, {"TWO", 1.0, 2.0}}};
    const CaptionLineView before(cue, std::nullopt, style, metrics, 0.5, std::nullopt);
    const CaptionLineView during(cue, 0, style, metrics, 0.5, std::nullopt);
    // A word not yet spoken still takes its place, so the line's size does not change when it
    // appears.
    EXPECT_EQ(before.size(), during.size());
    EXPECT_FALSE(before.isVisible(0));
    EXPECT_TRUE(during.isVisible(0));
    EXPECT_FALSE(during.isVisible(1));

    // Nothing of the words shows before the first is said; a panel still does.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(ground);
    {
        QPainter painter(&image);
        before.paint(painter, QPointF(200, 100));
    }
    // Any pixel that differs from the grey ground would mean something of the hidden words was
    // drawn.
    EXPECT_TRUE(find(image, 0, 200, [](int r, int g, int b) { return r != 128 || g != 128 || b != 128; }).empty());
    style.look = Style::Look::boxed;
    const CaptionMetrics boxed(style, frameWidth, frameHeight);
    image.fill(ground);
    {
        QPainter painter(&image);
        CaptionLineView(cue, std::nullopt, style, boxed, 0.2, std::nullopt).paint(painter, QPointF(200, 100));
    }
    // The boxed panel shows before any word is spoken, while the words themselves stay unseen.
    EXPECT_FALSE(find(image, 0, 200, dark).empty());
    EXPECT_TRUE(find(image, 0, 200, white).empty());
}

TEST(CaptionLineDrawingTest, ColoursAndPosesOfTheWords)
{
    const CaptionCue cue{0.0, 2.0, {{"ONE", 0.0, 1.0}, {"TWO", 1.0, 2.0}}};
    struct Case {
        std::string name;
        Style::Reveal reveal;
        Style::Highlight highlight;
        Style::Animation animation;
        std::optional<int> active;
        QList<QColor> colours;
        QList<bool> visible;
    };
    // Yellow highlighting is expected as exactly this colour.
    const QColor yellowColour(255, 221, 0);
    const QList<Case> cases{
        {"together, nobody speaking", Style::Reveal::together, Style::Highlight::yellow, Style::Animation::none,
         std::nullopt, {Qt::white, Qt::white}, {true, true}},
        {"together, second spoken", Style::Reveal::together, Style::Highlight::yellow, Style::Animation::none, 1,
         {Qt::white, yellowColour}, {true, true}},
        {"no highlight keeps white", Style::Reveal::asSpoken, Style::Highlight::none, Style::Animation::grow, 0,
         {Qt::white, Qt::white}, {true, false}},
    };
    for (const Case& c : cases) {
        Style style;
        style.reveal = c.reveal;
        style.highlight = c.highlight;
        style.animation = c.animation;
        const CaptionLineView line(cue, c.active, style, CaptionMetrics(style, frameWidth, frameHeight), 1,
                                   std::nullopt);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(line.textColour(i), c.colours[i]) << c.name << " word " << i;
            EXPECT_EQ(line.isVisible(i), c.visible[i]) << c.name << " word " << i;
        }
    }
    // A still sample of a growing word holds it grown, with no drop, fully shown.
    Style grow;
    grow.animation = Style::Animation::grow;
    const CaptionLineView still(cue, 1, grow, CaptionMetrics(grow, frameWidth, frameHeight), 1, std::nullopt);
    EXPECT_EQ(still.motion(1), (CaptionMotion{1.14, 0, 1}));
    EXPECT_EQ(still.motion(0), CaptionMotion::settled());
    // With no active word, even the growing word is settled.
    const CaptionLineView none(cue, std::nullopt, grow, CaptionMetrics(grow, frameWidth, frameHeight), 1,
                               std::nullopt);
    EXPECT_EQ(none.motion(1), CaptionMotion::settled());
}

TEST(CaptionLineDrawingTest, AnEmptyCueDrawsAnEmptyLine)
{
    Style style;
    const CaptionMetrics metrics(style, frameWidth, frameHeight);
    // A cue with no words lays out to zero width.
    const CaptionLineView line(CaptionCue{0, 1, {}}, std::nullopt, style, metrics, 1, std::nullopt);
    EXPECT_EQ(line.size().width(), 0);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    // No check follows: the test passes if painting an empty line returns.
    line.paint(painter, QPointF(50, 50));
}

} // namespace
