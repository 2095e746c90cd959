// The caption-looks and caption-motion scenarios run headless by the demo
// script on a short clip of real speech, their outputs checked afterwards.
#include "LibraryMedia.h"
#include "SpeechFixtures.h"
#include "DemoProgram.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int frameRate = 30;
constexpr double clipSeconds = 4;

// Four seconds of a still blue picture, "go forward ten meters" said from
// about 1.5 s to 3.1 s. No yellow or pink anywhere, so a caption's spoken
// word is the only place those colours can appear.
QString talkClip(const QString& folder)
{
    const QString made = TestSupport::makeMedia(
        QStringLiteral("demo-talk.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x1d3557:s=640x360:r=%1:d=%2,drawbox=x=200:y=100:w=240:h=160:color=0x457b9d:t=fill")
             .arg(frameRate)
             .arg(clipSeconds),
         QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), SpeechFixtures::goForwardRecording(),
         QStringLiteral("-filter_complex"), QStringLiteral("[1:a]adelay=1000,apad[a]"), QStringLiteral("-map"),
         QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-t"),
         QString::number(clipSeconds), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-ar"), QStringLiteral("44100")});
    return made.isEmpty() ? made : LibraryMedia::copyOf(made, folder, QStringLiteral("Talk Clip.mp4"));
}

using HeadlessRun = DemoProgram::DemoOutcome;
using DemoProgram::readAll;

// The real program started by the demo script, as CI starts it.
HeadlessRun runScenario(const QString& scenario, const QString& file, const QString& folder)
{
    return DemoProgram::runDemo(folder, scenario, {file});
}

// The scenario on the talk clip, into the folder "demo" of scratch; ends
// the test when the clip could not be made or the script failed.
HeadlessRun runOnTalkClip(const QString& scenario, const QString& scratch)
{
    const QString clip = talkClip(scratch);
    if (clip.isEmpty())
        return {};
    HeadlessRun run = runScenario(scenario, clip, scratch + QStringLiteral("/demo"));
    EXPECT_EQ(run.exitCode, 0) << "the demo script failed";
    return run;
}

// A vertical H.264 movie with AAC sound as long as the clip.
void expectVerticalMovie(const QString& path, double seconds)
{
    SCOPED_TRACE(path.toStdString());
    const QJsonObject probe = TestSupport::probe(path);
    ASSERT_FALSE(probe.isEmpty()) << "not a readable movie";
    QStringList codecs;
    for (const QJsonValue& value : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        codecs.append(type + QLatin1Char(':') + stream.value(QStringLiteral("codec_name")).toString());
        if (type == QLatin1String("video")) {
            EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 1080);
            EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 1920);
        }
    }
    EXPECT_EQ(codecs, QStringList({QStringLiteral("video:h264"), QStringLiteral("audio:aac")}));
    EXPECT_NEAR(TestSupport::probeDuration(path), seconds, 0.1);
}

// One frame of a movie, at a quarter of its size.
QImage quarterFrame(const QString& movie, long long frame, const QString& scratch)
{
    const QString picture = scratch + QStringLiteral("/frame-%1.png").arg(frame);
    QByteArray output;
    const int code = TestSupport::runProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), movie,
         QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1),scale=270:480").arg(frame), QStringLiteral("-frames:v"),
         QStringLiteral("1"), picture},
        &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    return QImage(picture);
}

using ColourTest = std::function<bool(QColor)>;

// By hue rather than by exact value: a word fading in mixes its colour with
// what lies behind it.
const ColourTest yellow = [](QColor c) { return c.red() - c.blue() > 60 && c.green() - c.blue() > 40; };
const ColourTest pink = [](QColor c) { return c.red() - c.green() > 60 && c.blue() - c.green() > 20; };

// The box of the pixels of a colour (inside area, when given); empty when
// there are too few to be a word.
QRect colourBox(const QImage& image, const ColourTest& test, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    QRect box;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y))) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    return count >= 12 ? box : QRect();
}

const QStringList looks = {QStringLiteral("bold"),    QStringLiteral("impact"),  QStringLiteral("block"),
                           QStringLiteral("boxed"),   QStringLiteral("rounded"), QStringLiteral("serif"),
                           QStringLiteral("typewriter"), QStringLiteral("subtitle")};

TEST(CaptionScenarioRun, EveryLookIsPicturedAndExportedWithItsCaptions)
{
    QTemporaryDir dir;
    const HeadlessRun run = runOnTalkClip(QStringLiteral("looks"), dir.path());
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.log.toStdString();

    // One line per look, in the gallery's order, each font installed.
    static const QRegularExpression lookLine(
        QStringLiteral("\\[demo\\] looks: (\\w+) installed (true|false), font (\\d+), up to (\\d+) words / (\\d+) letters"));
    QStringList logged;
    for (auto match = lookLine.globalMatch(run.log); match.hasNext();) {
        const auto line = match.next();
        logged.append(line.captured(1));
        EXPECT_EQ(line.captured(2), QStringLiteral("true")) << line.captured(0).toStdString();
        EXPECT_GT(line.captured(3).toInt(), 0);
        EXPECT_GT(line.captured(4).toInt(), 0);
    }
    EXPECT_EQ(logged, looks);

    // The spoken word's colour at 2.9 s, in the window's picture and in the
    // export's frame alike: yellow for the looks, pink for the block look
    // showing whole cues, none in the plain block look.
    struct Expected {
        QString name;
        const ColourTest* colour;
    };
    QList<Expected> expected;
    for (const QString& look : looks)
        expected.append({look, &yellow});
    expected.append({QStringLiteral("block-together"), &pink});
    expected.append({QStringLiteral("block-plain"), nullptr});
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        const QString movie = run.folder + QStringLiteral("/51-look-") + e.name + QStringLiteral(".mp4");
        expectVerticalMovie(movie, clipSeconds);
        const QImage window(run.folder + QStringLiteral("/50-look-") + e.name + QStringLiteral(".png"));
        ASSERT_FALSE(window.isNull());
        const QImage frame = quarterFrame(movie, std::lround(2.9 * frameRate), dir.path());
        ASSERT_FALSE(frame.isNull());
        // The viewers fill the window above its transport row; the trim
        // strip below is drawn in yellow itself.
        const QRect viewers(0, 0, window.width(), window.height() * 6 / 10);
        for (const ColourTest* colour : {&yellow, &pink}) {
            const bool wanted = colour == e.colour;
            EXPECT_EQ(!colourBox(frame, *colour).isEmpty(), wanted) << (colour == &yellow ? "yellow" : "pink");
            EXPECT_EQ(!colourBox(window, *colour, viewers).isEmpty(), wanted) << (colour == &yellow ? "yellow" : "pink");
        }
    }
    for (const int width : {360, 280}) {
        const QImage chooser(run.folder + QStringLiteral("/52-look-chooser-%1.png").arg(width));
        EXPECT_EQ(chooser.width(), width);
        EXPECT_GT(chooser.height(), 200);
    }
    EXPECT_FALSE(run.log.contains(QStringLiteral("FAILED")));
}

TEST(CaptionScenarioRun, EachMotionStartsOnTheFramesItsPicturesShow)
{
    QTemporaryDir dir;
    const HeadlessRun run = runOnTalkClip(QStringLiteral("motion"), dir.path());
    ASSERT_EQ(run.done, QStringLiteral("ok")) << run.log.toStdString();

    const struct {
        const char* name;
        const ColourTest* colour;
        bool wholeCueRises;
    } presets[] = {
        {"pop-bold", &yellow, false},          {"pop-block", &yellow, false},
        {"pop-boxed", &yellow, false},         {"pop-rounded-together", &yellow, false},
        {"grow-impact", &yellow, false},       {"grow-block-together", &pink, false},
        {"rise-serif", &yellow, false},        {"rise-typewriter-together", &yellow, true},
        {"still-boxed", &yellow, false},
    };
    static const QRegularExpression motionLine(QStringLiteral(
        "\\[demo\\] motion: ([\\w-]+) fps ([\\d.]+) “([^”]*)” word (\\d+) began ([\\d.]+) frames ([\\d,]*)"));
    QHash<QString, QRegularExpressionMatch> lines;
    for (auto match = motionLine.globalMatch(run.log); match.hasNext();) {
        const auto line = match.next();
        lines.insert(line.captured(1), line);
    }
    const QStringList pictures = QDir(run.folder).entryList({QStringLiteral("61-motion-*.png")}, QDir::Files);
    QStringList expectedPictures;
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.name);
        const QString name = QString::fromLatin1(preset.name);
        const QString movie = run.folder + QStringLiteral("/60-motion-") + name + QStringLiteral(".mp4");
        expectVerticalMovie(movie, clipSeconds);
        // Speech goes on through 2.9 s, so every preset has its measurement.
        ASSERT_TRUE(lines.contains(name)) << run.log.toStdString();
        const auto line = lines.value(name);
        EXPECT_EQ(line.captured(2), QStringLiteral("30.00"));
        const bool oneWord = !line.captured(3).contains(QLatin1Char(' '));
        EXPECT_EQ(line.captured(4).toInt(), preset.wholeCueRises || oneWord ? 0 : 1);
        const double began = line.captured(5).toDouble();
        EXPECT_LE(began, 2.9 + 1e-9);

        // The first frame at or after the moment (printed to 1/100 s), then
        // one, two and four frames on, as long as the caption lasts.
        QList<long long> frames;
        for (const QString& frame : line.captured(6).split(QLatin1Char(','), Qt::SkipEmptyParts))
            frames.append(frame.toLongLong());
        ASSERT_FALSE(frames.isEmpty()) << "the caption at 2.9 s lasts past its onset";
        bool onsetFits = false;
        for (const double moment : {began - 0.005, began, began + 0.005}) {
            const long long onset = static_cast<long long>(std::ceil(moment * frameRate - 1e-9));
            QList<long long> wanted{onset + 1, onset + 2, onset + 4};
            onsetFits = onsetFits || frames == wanted.mid(0, frames.size());
        }
        EXPECT_TRUE(onsetFits) << line.captured(0).toStdString();

        // Each picture of the caption agrees with the export's frame of the same number.
        for (const long long frame : frames) {
            SCOPED_TRACE(frame);
            const QString pictureName = QStringLiteral("61-motion-%1-%2.png").arg(name).arg(frame);
            expectedPictures.append(pictureName);
            const QImage picture(run.folder + QLatin1Char('/') + pictureName);
            ASSERT_EQ(picture.size(), QSize(270, 480));
            const QRect drawn = colourBox(picture, *preset.colour);
            const QRect burned = colourBox(quarterFrame(movie, frame, dir.path()), *preset.colour);
            ASSERT_FALSE(drawn.isEmpty());
            ASSERT_FALSE(burned.isEmpty());
            EXPECT_LE(std::abs(drawn.center().x() - burned.center().x()), 8) << "drawn " << drawn.x() << "," << drawn.y()
                                                                            << " burned " << burned.x() << "," << burned.y();
            EXPECT_LE(std::abs(drawn.center().y() - burned.center().y()), 8) << "drawn " << drawn.x() << "," << drawn.y()
                                                                            << " burned " << burned.x() << "," << burned.y();
        }
    }
    expectedPictures.sort();
    QStringList found = pictures;
    found.sort();
    EXPECT_EQ(found, expectedPictures);
    for (const int width : {360, 280})
        EXPECT_EQ(QImage(run.folder + QStringLiteral("/62-motion-settings-%1.png").arg(width)).width(), width);
    EXPECT_FALSE(run.log.contains(QStringLiteral("FAILED")));
}

TEST(CaptionScenarioRun, AClipWithNothingToHearEndsQuietlyWithoutPicturesOrMovies)
{
    // Quick Cut does not listen to a clip without sound: the wait runs out
    // and the scenario says so, having made nothing.
    QTemporaryDir dir;
    const QString clip = LibraryMedia::copyOf(TestSupport::silentVideo(2), dir.path(), QStringLiteral("Quiet.mp4"));
    const HeadlessRun run = runScenario(QStringLiteral("motion"), clip, dir.filePath(QStringLiteral("demo")));
    EXPECT_EQ(run.done, QStringLiteral("ok")) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("[demo] motion: no captions, idle"))) << run.log.toStdString();
    EXPECT_EQ(QDir(run.folder).entryList({QStringLiteral("6*")}, QDir::Files), QStringList());
}

} // namespace
