// The split-layout and advertisement runs of the real program in demo mode,
// started the way CI starts them, and what they leave in the demo folder.
#include "SpeechFixtures.h"
#include "DemoProgram.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DemoProgram::DemoOutcome;
using DemoProgram::readAll;

// A 1920 × 1080 still photograph, 9 s, with PocketSphinx's recording of
// "go forward ten meters" from 2 s on: H.264 and AAC.
QString wideSpokenClip()
{
    // A still image looped at 30 frames a second is scaled to 1920 × 1080; the raw 16 kHz mono
    // recording is delayed 2000 ms, padded with silence and resampled to 44.1 kHz; -t 9 cuts both
    // to nine seconds, with a keyframe every 30 frames.
    return TestSupport::makeMedia(
        QStringLiteral("Wide Talk.mp4"),
        {QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-framerate"), QStringLiteral("30"),
         QStringLiteral("-i"), TestSupport::sourcePath(QStringLiteral("tests/fixtures/astronaut.jpg")),
         QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), SpeechFixtures::goForwardRecording(),
         QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v]scale=1920:1080,setsar=1,format=yuv420p[v];[1:a]adelay=2000,apad,aresample=44100[a]"),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("[a]"),
         QStringLiteral("-t"), QStringLiteral("9"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("30"),
         QStringLiteral("-c:a"), QStringLiteral("aac")});
}

// scripts/demo.sh with one scenario on the file, in a folder of its own.
DemoOutcome runDemo(const QString& folder, const QString& scenario, const QString& file,
                    const QHash<QString, QString>& more = {})
{
    // The one file is passed as a single-item list, with the extra variables merged into the run's
    // environment.
    return DemoProgram::runDemo(folder, scenario, {file}, more, 240);
}

// The movie's picture and sound, as ffprobe sees them.
void expectPortraitMovie(const QString& path, double seconds)
{
    SCOPED_TRACE(path.toStdString());
    const QJsonObject probe = TestSupport::probe(path);
    ASSERT_FALSE(probe.isEmpty());
    // Codec names are gathered in stream order, so the check below demands exactly an H.264 stream
    // followed by an AAC one.
    QStringList codecs;
    for (const QJsonValue& value : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        codecs << stream.value(QStringLiteral("codec_name")).toString();
        if (stream.value(QStringLiteral("codec_type")).toString() == QLatin1String("video")) {
            EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 1080);
            EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 1920);
        }
    }
    EXPECT_EQ(codecs, (QStringList{QStringLiteral("h264"), QStringLiteral("aac")}));
    // The duration may differ from the expected seconds by at most 0.1.
    EXPECT_NEAR(TestSupport::probeDuration(path), seconds, 0.1);
}

// The movie's frame at the time, read by ffmpeg.
QImage frameOf(const QString& movie, double seconds, const QString& into)
{
    QByteArray output;
    // -ss before -i seeks in the input, and -frames:v 1 writes a single frame to the given path;
    // -y lets it overwrite.
    const int code = TestSupport::runProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
         QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), movie, QStringLiteral("-frames:v"),
         QStringLiteral("1"), into},
        &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    // RGB32 is needed so meanDifference can read each scan line as QRgb values.
    return QImage(into).convertToFormat(QImage::Format_RGB32);
}

// The mean difference of two pictures of one size, 0 … 255 a channel.
double meanDifference(const QImage& a, const QImage& b)
{
    // Different sizes or a null picture give 255, the largest possible mean, so any "less than"
    // check fails instead of reading past a line.
    if (a.size() != b.size() || a.isNull())
        return 255;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            total += std::abs(qRed(left[x]) - qRed(right[x])) + std::abs(qGreen(left[x]) - qGreen(right[x]))
                + std::abs(qBlue(left[x]) - qBlue(right[x]));
        }
    }
    // The sum of red, green and blue differences over three times the pixel count: a 2 × 1 pair
    // differing by 30 in one red value gives 30 / 6 = 5.
    return total / (3.0 * a.width() * a.height());
}

TEST(LayoutRunTest, TheSplitLayoutsArePicturedExportedAndPreviewedAlike)
{
    const QString clip = wideSpokenClip();
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir dir;
    // The run's folder name holds a space.
    const DemoOutcome run = runDemo(dir.filePath(QStringLiteral("split run")), QStringLiteral("split"), clip);
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0);

    // Each layout's expected panel line; the heights always add up to 1920, for example 730 + 1190
    // or 1536 + 384.
    const struct {
        QString name;
        QString panels;
    } layouts[] = {
        {QStringLiteral("top-38"), QStringLiteral("face y 0 h 730, game y 730 h 1190")},
        {QStringLiteral("bottom-38"), QStringLiteral("game y 0 h 1190, face y 1190 h 730")},
        {QStringLiteral("bottom-65"), QStringLiteral("game y 0 h 672, face y 672 h 1248")},
        {QStringLiteral("top-80"), QStringLiteral("face y 0 h 1536, game y 1536 h 384")},
        {QStringLiteral("bottom-20"), QStringLiteral("game y 0 h 1536, face y 1536 h 384")},
    };
    QStringList expectedLines;
    QList<QImage> previews;
    QList<QImage> exported;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name.toStdString());
        expectedLines << layout.name + QStringLiteral(" panels ") + layout.panels;
        // The 70-, 71- and 72- prefixed files are the still, the export and the preview of each
        // layout.
        EXPECT_FALSE(QImage(run.file(QStringLiteral("70-split-") + layout.name + QStringLiteral(".png"))).isNull());
        const QString movie = run.file(QStringLiteral("71-split-") + layout.name + QStringLiteral(".mp4"));
        // The 2 s to 8 s span.
        expectPortraitMovie(movie, 6);
        const QImage preview =
            QImage(run.file(QStringLiteral("72-split-preview-") + layout.name + QStringLiteral(".png")))
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(preview.size(), QSize(1080, 1920));
        // The source's 5 s is the export's 3 s.
        previews << preview;
        // Each frame is written to its own PNG in the temporary folder before being compared.
        exported << frameOf(movie, 3, dir.filePath(layout.name + QStringLiteral(".png")));
        // A mean difference under 6 a channel counts as the preview showing what was exported.
        EXPECT_LT(meanDifference(preview, exported.last()), 6);
    }
    // The comparison can tell layouts apart.
    EXPECT_GT(meanDifference(previews[0], exported[1]), 20);
    // Preview of bottom-65 against export of top-80.
    EXPECT_GT(meanDifference(previews[2], exported[3]), 20);

    QStringList panelLines;
    // Only panel lines are kept, and they must come in the same order as the layouts above.
    for (const QString& line : run.lines(QStringLiteral("[demo] split: "))) {
        if (line.contains(QStringLiteral(" panels ")))
            panelLines << line;
    }
    EXPECT_EQ(panelLines, expectedLines);
    EXPECT_EQ(run.lines(QStringLiteral("[demo] split: line dragged down a tenth: ")),
              QStringList{QStringLiteral("face on top 0.50, face below 0.30")});
    const QImage inspector(run.file(QStringLiteral("73-split-inspector.png")));
    EXPECT_FALSE(inspector.isNull());
    // The inspector picture is at least 280 points wide, in pixels at its device pixel ratio.
    EXPECT_GE(inspector.width(), 280 * inspector.devicePixelRatio());
}

TEST(LayoutRunTest, BlackAndWhiteStillsDifferOnlyWhereThePictureIs)
{
    const QString clip = wideSpokenClip();
    ASSERT_FALSE(clip.isEmpty());
    QTemporaryDir dir;
    // Eleven frames, the face cam layout coming in at the ninth; one look.
    const DemoOutcome run = runDemo(dir.filePath(QStringLiteral("advert run")), QStringLiteral("advert"), clip,
                                    {{QStringLiteral("TRIMORA_AD_FRAMES"), QStringLiteral("0,2,6,8,10")},
                                     {QStringLiteral("TRIMORA_AD_END"), QStringLiteral("4")},
                                     {QStringLiteral("TRIMORA_AD_LOOKS"), QStringLiteral("bold")},
                                     {QStringLiteral("TRIMORA_AD_FIX"), QStringLiteral("ten=10")}});
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0);

    // Both the b and w folders hold one picture for each of the eleven frames.
    EXPECT_EQ(QDir(run.file(QStringLiteral("b"))).entryList(QDir::Files).size(), 11);
    EXPECT_EQ(QDir(run.file(QStringLiteral("w"))).entryList(QDir::Files).size(), 11);
    // Quick Cut's deck: 258 points under the picture, never covered.
    for (int frame = 0; frame <= 10; ++frame) {
        // Names are zero-padded to four digits, from 0000.png to 0010.png.
        const QString name = QStringLiteral("%1.png").arg(frame, 4, 10, QLatin1Char('0'));
        SCOPED_TRACE(name.toStdString());
        const QImage black = QImage(run.file(QStringLiteral("b/") + name)).convertToFormat(QImage::Format_RGB32);
        const QImage white = QImage(run.file(QStringLiteral("w/") + name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(black.isNull());
        ASSERT_EQ(black.size(), white.size());
        // The deck starts 259 points above the bottom, rounded up in pixels: a 2000-pixel-high
        // picture at ratio 2 gives 2000 − 518 = 1482.
        const int deckTop = black.height() - int(std::ceil(259 * black.devicePixelRatio()));
        qint64 differing = 0;
        qint64 differingInDeck = 0;
        for (int y = 0; y < black.height(); ++y) {
            for (int x = 0; x < black.width(); ++x) {
                // Only pixels whose colour differs between the black and white stills are counted.
                if (black.pixel(x, y) == white.pixel(x, y))
                    continue;
                ++differing;
                if (y >= deckTop)
                    ++differingInDeck;
            }
        }
        // No differing pixel may fall inside the deck.
        EXPECT_EQ(differingInDeck, 0);
        // Most of the picture area is the matte.
        EXPECT_GT(differing, qint64(black.width()) * deckTop / 2);
    }

    // Both looks are exported as four-second portrait movies.
    expectPortraitMovie(run.file(QStringLiteral("result-plain.mp4")), 4);
    expectPortraitMovie(run.file(QStringLiteral("result-bold.mp4")), 4);
    const QStringList lines = run.lines(QStringLiteral("[demo] advert: "));
    EXPECT_TRUE(lines.contains(QStringLiteral("11 frames pictured"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("saved result-bold.mp4")));
}

// Each refused setting must end the run with a failed done.txt, a non-zero exit, exactly one
// FAILED line and no pictures.
TEST(LayoutRunTest, AdvertSettingsThatMakeNoSenseEndTheRunFailed)
{
    const QString clip = wideSpokenClip();
    ASSERT_FALSE(clip.isEmpty());
    const struct {
        const char* name;
        QHash<QString, QString> settings;
        QString why; // how the reason begins
    } cases[] = {
        {"backwards frames",
         {{QStringLiteral("TRIMORA_AD_FRAMES"), QStringLiteral("50,20,30,40,10")},
          {QStringLiteral("TRIMORA_AD_END"), QStringLiteral("4")}},
         QStringLiteral("TRIMORA_AD_FRAMES 50,20,30,40,10: the last frame must come after the first")},
        {"an end past the clip", {{QStringLiteral("TRIMORA_AD_END"), QStringLiteral("13")}},
         QStringLiteral("TRIMORA_AD_END 13.00 s: the clip is only 9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const DemoOutcome run = runDemo(dir.filePath(QStringLiteral("refused")), QStringLiteral("advert"), clip,
                                        c.settings);
        // why is only how the reason begins, so the check uses startsWith behind "failed: ".
        EXPECT_TRUE(run.done.startsWith(QStringLiteral("failed: ") + c.why)) << run.done.toStdString();
        EXPECT_NE(run.exitCode, 0);
        const QStringList failures = run.lines(QStringLiteral("[demo] advert: FAILED "));
        ASSERT_EQ(failures.size(), 1) << run.log.toStdString();
        EXPECT_TRUE(failures.first().startsWith(c.why));
        // The b folder appears only once frames are pictured, so its absence shows the run stopped
        // before picturing.
        EXPECT_FALSE(QFileInfo::exists(run.file(QStringLiteral("b")))) << "nothing pictured";
    }
}

} // namespace
