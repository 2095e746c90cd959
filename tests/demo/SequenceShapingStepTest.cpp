// The tour's sequence-shaping step, run for real in the clip editor through
// the coordinator, on small clips made with ffmpeg.
#include "TestSupport.h"
#include "core/captions/TranscriptStore.h"
#include "demo/DemoRun.h"
#include "demo/SequenceShapingStep.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 1280 × 720 clips of one colour each, the talk clip with a yellow box where
// the step looks for the face cam (480 × 360, 40 px from the lower left).
QString colourClip(const QString& name, const QString& colour, double seconds, int width, int height,
                   bool cornerBox, bool sound)
{
    // The lavfi colour source runs at 10 frames a second for the given seconds. With cornerBox,
    // drawbox fills a 480 × 360 yellow rectangle at x 40 and y height − 400; for a height of 720
    // it covers rows 320 to 680, leaving 40 px below it.
    QString picture = QStringLiteral("color=c=%1:s=%2x%3:r=10:d=%4").arg(colour).arg(width).arg(height).arg(seconds);
    if (cornerBox)
        picture += QStringLiteral(",drawbox=x=40:y=%1:w=480:h=360:color=yellow:t=fill").arg(height - 400);
    QStringList arguments = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), picture};
    // With sound, a second lavfi input adds a 300 Hz sine of the same length as AAC; without it
    // the file has no audio stream.
    if (sound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=300:duration=%1").arg(seconds) << QStringLiteral("-c:a")
                  << QStringLiteral("aac");
    // yuv420p needs even width and height, and every size passed here (1280 × 720, 360 × 640) is
    // even.
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    return TestSupport::makeMedia(name, arguments);
}

QString readAll(const QString& path)
{
    QFile file(path);
    // An absent or unreadable file gives "<missing>" rather than an empty string, so a comparison
    // with "ok" fails with a readable value.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// The share of the area whose pixels are close to the colour.
double share(const QImage& image, const QRect& area, QColor colour)
{
    // A pixel matches when every channel is less than 60 away from the target. Against Qt::yellow
    // (255, 255, 0), (200, 240, 50) counts and (190, 255, 0) does not.
    const int matching = TestSupport::countPixels(image, area, [colour](QColor pixel) {
        return std::abs(pixel.red() - colour.red()) < 60 && std::abs(pixel.green() - colour.green()) < 60
               && std::abs(pixel.blue() - colour.blue()) < 60;
    });
    // The denominator is the part of the area inside the image. An area wholly outside gives 0
    // instead of a division by zero.
    const QRect clipped = area & image.rect();
    return clipped.isEmpty() ? 0 : double(matching) / (clipped.width() * clipped.height());
}

// Members are built in declaration order, so dir exists before folder, preferences and coordinator
// take paths from it. The coordinator comes after preferences because it keeps that object's
// address. Each test gets a fresh temporary folder.
class SequenceShapingStepTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("demo"));
    Preferences preferences{dir.filePath(QStringLiteral("prefs.json"))};
    AppCoordinator coordinator{&preferences, dir.filePath(QStringLiteral("library"))};

    // The step writes its stills, movie and done.txt into folder, which must exist before runStep.
    void SetUp() override { QDir().mkpath(folder); }

    MediaClip adopt(const QString& path, const QString& title)
    {
        // If the wait fails, a failure is recorded, and result() still blocks until the future
        // finishes.
        QFuture<MediaClip> adopted = coordinator.library()->adopt(path, title, std::nullopt, false);
        EXPECT_TRUE(TestSupport::waitFor(adopted));
        return adopted.result();
    }

    // The talk clip with a stored transcript, as a listen would have left it,
    // so the editor has its captions at once.
    MediaClip talkClip(double seconds)
    {
        const MediaClip talk =
            adopt(colourClip(QStringLiteral("talk-%1.mp4").arg(seconds), QStringLiteral("red"), seconds, 1280, 720,
                             true, true),
                  QStringLiteral("Demo Talk Clip"));
        QList<TranscriptWord> words;
        const QStringList texts = {QStringLiteral("three"), QStringLiteral("clips"), QStringLiteral("make"),
                                   QStringLiteral("one"), QStringLiteral("short")};
        // Words last 0.5 s and start 0.6 s apart: "three" runs from 0.4 to 0.9 and "short" from
        // 2.8 to 3.3. Each gets 0.9 as its fourth field.
        for (int i = 0; i < texts.size(); ++i)
            words.append({texts[i], 0.4 + i * 0.6, 0.9 + i * 0.6, 0.9});
        // The transcript covers 0 to seconds and is saved into the folder that holds the adopted
        // file.
        TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("apple"), 0, seconds, words),
                               QFileInfo(talk.filePath()).path());
        return talk;
    }

    // Runs the step to its end; the text of "done.txt".
    QString runStep(const QList<MediaClip>& clips, int timeoutMs)
    {
        // onEnded is set before start, so the end is not missed. Its bool is ignored because the
        // outcome is read from done.txt instead.
        DemoRun run(&coordinator, folder, DemoEnvironment());
        bool ended = false;
        run.onEnded = [&ended](bool) { ended = true; };
        run.start([clips](DemoRun& demo) -> QFuture<void> { return DemoDriver::shapeSequence(demo, clips); },
                  QStringLiteral("sequence-shaping step"));
        // On a timeout the failure is recorded and done.txt is read anyway, which then gives
        // "<missing>" if it was never written.
        EXPECT_TRUE(TestSupport::waitUntil([&ended] { return ended; }, timeoutMs));
        return readAll(folder + QStringLiteral("/done.txt"));
    }
};

TEST_F(SequenceShapingStepTest, BuildsPicturesExportsAndReopensAThreePieceVerticalSequence)
{
    const MediaClip stream =
        adopt(colourClip(QStringLiteral("stream-green.mp4"), QStringLiteral("green"), 6, 1280, 720, false, false),
              QStringLiteral("Demo Stream"));
    const MediaClip talk = talkClip(10);
    const MediaClip phone =
        adopt(colourClip(QStringLiteral("phone-blue.mp4"), QStringLiteral("blue"), 4, 360, 640, false, false),
              QStringLiteral("Phone Video"));
    // The project open before the step holds a piece of its own.
    const QUuid firstProject = coordinator.projects()->current().id;
    // A piece from the phone clip in the project that was open first. The test later expects
    // exactly this list back, which shows the step worked in a project of its own.
    const TimelineClip earlier{QUuid::createUuid(), phone.id, 0, 2, std::nullopt};
    coordinator.timeline()->setClips({earlier});
    // Only log text written after this point is searched, so lines from adoption or earlier tests
    // cannot match.
    const qint64 logStart = TestSupport::logSize();

    // 240 s allows for the encoding of a full export.
    EXPECT_EQ(runStep({stream, talk, phone}, 240000), QStringLiteral("ok"));
    const QString log = TestSupport::logSince(logStart);

    // Each entry is a fragment of a log line. "needs 0, last cue ends " and " of 15.50" are split
    // apart because the value between them is not fixed.
    for (const char* line : {
             "[demo] sequence shape: project canvas portrait, captions on true, clip framed split",
             "[demo] sequence shape: phone clip is 360x640",
             "[demo] sequence shape: output 1080x1920, fit “Fits Shorts, Reels and TikTok”, ",
             "needs 0, last cue ends ",
             " of 15.50",
             "[demo] sequence shape: framing plan Optional(2) panels, preview ready ",
             "[demo] sequence shape: face share now 0.50, can undo true",
             "[demo] sequence shape: export done(file://",
             "[demo] sequence shape: headline kept “Three clips, one short”, first project headline “”",
             "[demo] sequence shape: first project original/captions false; reopened portrait/captions true/3 clips/framing split",
         })
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // Any "FAILED" in the log fails the test, even when done.txt says ok.
    EXPECT_FALSE(log.contains(QStringLiteral("FAILED")));

    // The editor in both modes.
    for (const char* name : {"31-editor-vertical.png", "32-editor-framing.png"}) {
        // A missing or unreadable file loads as a null image of width 0, so this checks that a
        // real editor capture was saved.
        const QImage picture(folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_GT(picture.width(), 600) << name;
    }
    // One still per piece, each on the vertical canvas: the talk clip split
    // with the yellow corner box as its face cam over the red picture, the
    // green stream, the blue phone clip filling the frame.
    const QImage split(folder + QStringLiteral("/33-sequence-preview-0.png"));
    // The stills are expected in the order talk, stream, phone, not the order in which the clips
    // were passed.
    const QImage blurred(folder + QStringLiteral("/33-sequence-preview-1.png"));
    const QImage phoneStill(folder + QStringLiteral("/33-sequence-preview-2.png"));
    for (const QImage* still : {&split, &blurred, &phoneStill})
        EXPECT_EQ(still->size(), QSize(1080, 1920));
    // The top 700 rows are the face panel, filled by the yellow corner box; the red talk picture
    // fills the lower panel from row 760.
    EXPECT_GT(share(split, QRect(0, 0, 1080, 700), QColor(Qt::yellow)), 0.9);
    EXPECT_GT(share(split, QRect(0, 760, 1080, 1160), QColor(Qt::red)), 0.5);
    // QColor(0, 128, 0) is ffmpeg's "green", not Qt::green (0, 255, 0).
    EXPECT_GT(share(blurred, QRect(0, 700, 1080, 500), QColor(0, 128, 0)), 0.9);
    EXPECT_GT(share(phoneStill, QRect(0, 0, 1080, 1920), QColor(Qt::blue)), 0.9);

    // The movie is the whole sequence on the vertical canvas.
    const QString movie = folder + QStringLiteral("/34-sequence-vertical.mp4");
    const QJsonObject probe = TestSupport::probe(movie);
    const QJsonObject video = probe.value(QLatin1String("streams")).toArray().first().toObject();
    EXPECT_EQ(video.value(QLatin1String("width")).toInt(), 1080);
    EXPECT_EQ(video.value(QLatin1String("height")).toInt(), 1920);
    // The length matches the "of 15.50" in the log, with 0.3 s allowed for frame rounding at 10
    // frames a second.
    EXPECT_NEAR(TestSupport::probeDuration(movie), 15.5, 0.3);

    // The first project is open again; the new one kept its pieces, with the
    // face share change taken back.
    EXPECT_EQ(coordinator.projects()->current().id, firstProject);
    // The open project's timeline is exactly the one earlier piece, so the step left it untouched.
    EXPECT_EQ(coordinator.timeline()->clips(), QList<TimelineClip>{earlier});
    // The new project is found by its headline, since the test never learns its id.
    const auto made = std::find_if(coordinator.projects()->projects().cbegin(), coordinator.projects()->projects().cend(),
                                   [](const ProjectDocument& project) {
                                       return project.headline.text == QLatin1String("Three clips, one short");
                                   });
    ASSERT_NE(made, coordinator.projects()->projects().cend());
    ASSERT_EQ(made->clips.size(), 3);
    ASSERT_TRUE(made->clips[0].reframe.has_value());
    // The log showed a share of 0.50 during the step; 0.38 here shows the undo reached the stored
    // project.
    EXPECT_DOUBLE_EQ(made->clips[0].reframe->faceFraction, 0.38);
    // The exporter must be back to idle after a finished export.
    EXPECT_EQ(coordinator.exporter()->phase().kind(), ExportPhase::Kind::idle);
}

TEST_F(SequenceShapingStepTest, AnExportThatFailsEndsTheTourFailed)
{
    const MediaClip stream =
        adopt(colourClip(QStringLiteral("stream-green.mp4"), QStringLiteral("green"), 6, 1280, 720, false, false),
              QStringLiteral("Demo Stream"));
    // A 4 s talk clip keeps the failing run short.
    const MediaClip talk = talkClip(4);
    // The movie's name is taken by a folder, so the finished export cannot
    // be put in place.
    QDir().mkpath(folder + QStringLiteral("/34-sequence-vertical.mp4/taken"));
    const qint64 logStart = TestSupport::logSize();

    const QString done = runStep({stream, talk}, 240000);
    // done.txt carries a "failed: " prefix followed by the step's error text.
    EXPECT_TRUE(done.startsWith(QStringLiteral("failed: sequence shape: export failed: "))) << done.toStdString();
    const QString log = TestSupport::logSince(logStart);
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] sequence shape: export FAILED "))) << log.toStdString();
    // Without a phone clip the later stills fall past the sequence's end.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/33-sequence-preview-0.png")));
    // With only two clips, no still exists past the first.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/33-sequence-preview-1.png")));
    // No phone clip was passed, so its size is never reported.
    EXPECT_FALSE(log.contains(QStringLiteral("phone clip is")));
    // Even after a failed export, the exporter returns to idle.
    EXPECT_EQ(coordinator.exporter()->phase().kind(), ExportPhase::Kind::idle);
}

TEST_F(SequenceShapingStepTest, WithoutTheClipsItNeedsTheStepChangesNothing)
{
    const MediaClip stream =
        adopt(colourClip(QStringLiteral("stream-green.mp4"), QStringLiteral("green"), 6, 1280, 720, false, false),
              QStringLiteral("Demo Stream"));
    // A copy of the stream clip with its size cleared, as if it had never been measured.
    MediaClip unsized = stream;
    unsized.naturalSize.reset();
    // This talk clip has no stored transcript and no corner box.
    const MediaClip talk = adopt(TestSupport::videoWithSound(2), QStringLiteral("Talk Clip"));
    const struct {
        const char* name;
        QList<MediaClip> clips;
    } cases[] = {
        {"no clips", {}},
        {"no talk clip", {stream}},
        {"no stream clip", {talk}},
        {"stream without a size", {unsized, talk}},
    };
    const QUuid project = coordinator.projects()->current().id;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing clips are not an error: the step still writes "ok". 10 s is enough because
        // nothing is encoded.
        EXPECT_EQ(runStep(c.clips, 10000), QStringLiteral("ok"));
        EXPECT_EQ(coordinator.projects()->current().id, project);
        // No editor is opened for a skipped step.
        EXPECT_EQ(coordinator.editorController(), nullptr);
        // Every still and movie of the step is named with a leading "3", so an empty match shows
        // nothing was written.
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("3*")}).isEmpty());
    }
}

} // namespace
