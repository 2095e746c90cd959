// Caption scripts burned into a vertical clip by the real ffmpeg, from a work
// folder whose path holds every character the filter graph treats specially.
#include "core/captions/CaptionBlockLayout.h"
#include "core/captions/CaptionBuilder.h"
#include "core/captions/CaptionFilter.h"
#include "core/captions/HeadlineMetrics.h"
#include "core/captions/SubtitleWriter.h"
#include "kit/BinaryManager.h"
#include "kit/CaptionFont.h"
#include "kit/ChildProcess.h"
#include "kit/FontTable.h"

#include "TestSupport.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Style = CaptionStyle;

// Every rectangle the tests measure is given in these output pixels of a vertical 1080 × 1920
// frame.
constexpr int frameWidth = 1080;
constexpr int frameHeight = 1920;
constexpr int shrink = 4; // frames are read back at a quarter size
// Matches the r=10 of the generated clip: three seconds give 30 frames, and frame i sits at i/10
// s.
constexpr int fps = 10;

// Three seconds of black at ten frames a second.
QString blackClip()
{
    // The lavfi colour source gives three seconds of black 1080 × 1920 video at 10 fps, encoded as
    // H.264 in yuv420p.
    return TestSupport::makeMedia(
        QStringLiteral("caption-black-1080x1920.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=1080x1920:r=10:d=3"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

// One decoded frame, RGB, at a quarter of the output size.
struct Frame {
    // Packed rgb24 bytes of one 270 × 480 frame, three bytes per pixel, row after row from the
    // top.
    QByteArray rgb;

    // How many pixels of the output-pixel rectangle pass the test.
    template <typename Test> int count(double left, double top, double right, double bottom, Test test) const
    {
        // Edges are divided by the shrink and truncated, then clipped to the frame; for example,
        // left 100 and right 300 cover columns 25 to 74.
        const int w = frameWidth / shrink;
        const int h = frameHeight / shrink;
        int found = 0;
        for (int y = std::max(0, int(top / shrink)); y < std::min(h, int(bottom / shrink)); ++y) {
            for (int x = std::max(0, int(left / shrink)); x < std::min(w, int(right / shrink)); ++x) {
                // Pixel (x, y) starts 3 × (y × w + x) bytes in.
                const auto* p = reinterpret_cast<const unsigned char*>(rgb.constData()) + 3 * (y * w + x);
                if (test(p[0], p[1], p[2]))
                    ++found;
            }
        }
        return found;
    }
};

bool bright(int r, int g, int b)
{
    // Any channel above 128 counts, so both white text and yellow pass while the black background
    // does not.
    return std::max({r, g, b}) > 128;
}

bool yellow(int r, int g, int b)
{
    // High red and green with little blue picks out yellow; white, whose blue is high, fails.
    return r > 150 && g > 120 && b < 90;
}

class CaptionBurnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        // The folder name holds an apostrophe, brackets, a comma, a semicolon and a colon, so a
        // script path that is wrongly quoted in the filter graph makes the export fail.
        folder = base.filePath(QStringLiteral("it's a [work], folder; with:colon"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::optional<QString> found = BinaryManager::path(BinaryManager::Binary::ffmpeg);
        // Without an ffmpeg binary the test stops here instead of failing inside burn.
        ASSERT_TRUE(found.has_value());
        ffmpeg = *found;
    }

    // Writes the script into the folder, burns it into the clip as an export
    // does, and reads the result's frames back.
    QList<Frame> burn(const QString& script)
    {
        const QString scriptPath = QDir(folder).filePath(QStringLiteral("captions.ass"));
        // QSaveFile replaces captions.ass only on commit, so a failed write leaves no half-written
        // script behind.
        QSaveFile file(scriptPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        EXPECT_TRUE(file.commit());

        const QString output = QDir(folder).filePath(QStringLiteral("out.mp4"));
        // The chain takes input 0's video and labels its result outv, which -map selects below.
        const QString graph = CaptionFilter::chain(scriptPath, std::nullopt, QStringLiteral("0:v"),
                                                   QStringLiteral("outv"));
        const ProcessResult exported = ChildProcess::run(
            ffmpeg,
            {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"),
             blackClip(), QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("[outv]"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), output},
            120000, FontTable::environment());
        // On failure the message shows ffmpeg's standard error followed by the whole graph.
        EXPECT_TRUE(exported.succeeded()) << exported.standardError.toStdString() << "\n" << graph.toStdString();

        // The output is scaled to 270 × 480 and written as raw rgb24 to standard output, which is
        // cut into frames below.
        const ProcessResult decoded = ChildProcess::run(
            ffmpeg,
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-i"), output, QStringLiteral("-vf"),
             QStringLiteral("scale=%1:%2").arg(frameWidth / shrink).arg(frameHeight / shrink),
             QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
             QStringLiteral("-")},
            120000);
        EXPECT_TRUE(decoded.succeeded()) << decoded.standardError.toStdString();
        // 270 × 480 × 3 = 388800 bytes per frame.
        const qsizetype frameBytes = qsizetype(frameWidth / shrink) * (frameHeight / shrink) * 3;
        QList<Frame> frames;
        // Only whole frames are taken, and any trailing partial frame is dropped.
        for (qsizetype at = 0; at + frameBytes <= decoded.standardOutput.size(); at += frameBytes)
            frames.append(Frame{decoded.standardOutput.mid(at, frameBytes)});
        return frames;
    }

    QTemporaryDir base;
    QString folder;
    QString ffmpeg;
};

TEST_F(CaptionBurnTest, LineCaptionsAndHeadlineShowOnlyWhenTheirTimesSay)
{
    const Style style; // bold capitals, words appear as spoken, yellow spoken word
    const CaptionMetrics metrics(style, frameWidth, frameHeight);
    // The words run back to back from 1.0 to 1.9 s; the builder must make one cue that ends at
    // 2.3, 0.4 s after the last word.
    const QList<TranscriptWord> words{{QStringLiteral("so"), 1.0, 1.3, std::nullopt},
                                      {QStringLiteral("much"), 1.3, 1.6, std::nullopt},
                                      {QStringLiteral("fun"), 1.6, 1.9, std::nullopt}};
    const QList<CaptionCue> cues = CaptionBuilder::cues(words, 0, 3, 0, metrics, std::nullopt);
    ASSERT_EQ(cues.size(), 1);
    ASSERT_DOUBLE_EQ(cues[0].end, 2.3);

    const HeadlineMetrics headline(Headline(QStringLiteral("Burned in")), frameWidth, frameHeight);
    // The 1.5 is how long the headline shows, as the panel check below expects: before 1.5 s it is
    // on screen, from then on it is gone.
    const SubtitleWriter::HeadlineBlock block{headline, 1.5,
                                              CaptionFont::lineHeightRatio(HeadlineMetrics::fontPostScriptName)};
    const QString script =
        SubtitleWriter::document(cues, style, metrics, CaptionFont::lineHeightRatio(metrics.fontPostScriptName), block,
                                 CaptionFont::measure(metrics));
    const QList<Frame> frames = burn(script);
    ASSERT_EQ(frames.size(), 3 * fps);

    // Where FUN sits at the end of the centred line.
    const auto measure = CaptionFont::measure(metrics);
    // The line is centred, so its right edge lies half its measured width right of centre; FUN,
    // the last word, starts one FUN width further left.
    const double lineRight = metrics.centerX + measure(cues[0].text()) / 2;
    // The 8-pixel insets on both sides keep the FUN window inside that word's own width.
    const double funLeft = lineRight - measure(QStringLiteral("FUN")) + 8;
    // The band reaches one font size above and below the caption's centre line.
    const double bandTop = metrics.centerY - metrics.fontSize;
    const double bandBottom = metrics.centerY + metrics.fontSize;

    for (int i = 0; i < frames.size(); ++i) {
        const double t = double(i) / fps;
        // At 10 fps the caption frames are t = 1.0 to 2.2; the 1e-9 keeps a frame time that rounds
        // to just under 2.3 out.
        const bool captionShown = t >= 1.0 && t < 2.3 - 1e-9;
        // line counts bright pixels across the whole band, fun only in FUN's window, and spoken
        // only yellow pixels in the band.
        const int line = frames[i].count(0, bandTop, frameWidth, bandBottom, bright);
        const int fun = frames[i].count(funLeft, bandTop, lineRight - 8, bandBottom, bright);
        const int spoken = frames[i].count(0, bandTop, frameWidth, bandBottom, yellow);
        if (captionShown) {
            EXPECT_GT(line, 100) << "caption missing at " << t;
            EXPECT_GT(spoken, 20) << "spoken word not yellow at " << t;
            // FUN is hidden until it is spoken at 1.6 s.
            if (t < 1.6 - 1e-9)
                EXPECT_EQ(fun, 0) << "FUN shown early at " << t;
            else
                EXPECT_GT(fun, 20) << "FUN missing at " << t;
        } else {
            EXPECT_EQ(line, 0) << "caption shown at " << t;
        }
        // The headline's white panel shows for its 1.5 s only.
        const int panel = frames[i].count(headline.centerX - 20, headline.centerY - 20, headline.centerX + 20,
                                          headline.centerY + 40, bright);
        // At 10 fps, frames 0 to 14 must show the panel and frames 15 to 29 must not.
        if (t < 1.5 - 1e-9)
            EXPECT_GT(panel, 0) << "headline missing at " << t;
        else
            EXPECT_EQ(panel, 0) << "headline shown at " << t;
    }
}

TEST_F(CaptionBurnTest, PlacedWordsPutTheBlockUnderTheSpokenWord)
{
    Style style;
    // Block look with the pop animation, which the assertion below requires to highlight with a
    // yellow block under the active word.
    style.look = Style::Look::block;
    style.animation = Style::Animation::pop;
    const CaptionMetrics metrics(style, frameWidth, frameHeight);
    ASSERT_TRUE(metrics.highlightsWithBlock);
    // Words end at 2.2 but the cue lasts until 2.5, so activeWordIndex must still name a word over
    // that tail, as asserted below.
    const CaptionCue cue{1.0, 2.5, {{"SO", 1.0, 1.4}, {"MUCH", 1.4, 1.8}, {"FUN", 1.8, 2.2}}};
    const SubtitleWriter::Measure measure = CaptionFont::measure(metrics);
    const QString script = SubtitleWriter::document(
        {cue}, style, metrics, CaptionFont::lineHeightRatio(metrics.fontPostScriptName), std::nullopt, measure);
    // \p1 switches ASS into drawing mode, so its presence shows the blocks are drawn as shapes.
    ASSERT_TRUE(script.contains(QLatin1String("\\p1}")));
    const QList<Frame> frames = burn(script);
    ASSERT_EQ(frames.size(), 3 * fps);

    QList<double> widths;
    for (const CaptionCue::Word& word : cue.words)
        widths.append(measure(word.text));
    // The expected block centres are recomputed through CaptionBlockLayout from the measured word
    // widths, the space width and the line's centre.
    const double gap = CaptionBlockLayout::gap(measure(QStringLiteral(" ")), metrics, style.animation, widths);
    const QList<double> centres = CaptionBlockLayout::centres(widths, gap, metrics.centerX);
    // top and bottom cover one font size around the centre line; the blank check widens that by a
    // further font size each way.
    const double top = metrics.centerY - metrics.fontSize / 2;
    const double bottom = metrics.centerY + metrics.fontSize / 2;

    for (int i = 0; i < frames.size(); ++i) {
        const double t = double(i) / fps;
        const int everything = frames[i].count(0, top - metrics.fontSize, frameWidth, bottom + metrics.fontSize,
                                               bright);
        // Outside 1.0–2.5 s nothing bright may appear anywhere in the widened band.
        if (t < 1.0 - 1e-9 || t >= 2.5 - 1e-9) {
            EXPECT_EQ(everything, 0) << "caption shown at " << t;
            continue;
        }
        const std::optional<int> active = cue.activeWordIndex(t);
        ASSERT_TRUE(active.has_value()) << t;
        for (int word = 0; word < cue.words.size(); ++word) {
            const double half = widths[word] / 4; // inside the block even while it pops in at 70 %
            // With half set to a quarter of the width, each window spans the middle half of its
            // word, and only the active word's window may hold yellow.
            const int blocks = frames[i].count(centres[word] - half, top, centres[word] + half, bottom, yellow);
            if (word == *active)
                EXPECT_GT(blocks, 50) << "no block under word " << word << " at " << t;
            else
                EXPECT_EQ(blocks, 0) << "block under word " << word << " at " << t;
        }
    }
}

} // namespace
