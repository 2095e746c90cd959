/*
 * These tests run FaceFinder on generated clips and check four things: whether it finds a face,
 * the pictures it takes and hands to a detector, how FaceFinder::framing turns a face into crop
 * settings, and how the search behaves when stopped or lowered in priority. A detector factory
 * passed to the finder replaces the real cascade. RecordingDetector logs picture sizes, and
 * TimedDetector counts started detections. A fake ffmpeg script logs the niceness it runs at. The
 * helpers wait on the returned future and hand back its result.
 */
#include "reframe/CascadeFaceDetector.h"
#include "reframe/FaceFinder.h"
#include "core/reframe/FaceFraming.h"
#include "core/reframe/LayoutPlan.h"
#include "kit/Async.h"
#include "kit/WorkPriority.h"

#include "ReframeMedia.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QMutex>
#include <QUrl>

#include <atomic>
#include <optional>

#include <gtest/gtest.h>

namespace {

using TestSupport::waitFor;
using TestSupport::waitUntil;

// Fails the test if the future does not finish in waitFor's time, then reads the result.
std::optional<UnitRect> find(const FaceFinder& finder, const QUrl& file, double from, double to)
{
    const QFuture<std::optional<UnitRect>> future = finder.findFace(file, from, to);
    EXPECT_TRUE(waitFor(future));
    return future.result();
}

// Uses a default-built finder, so the real cascade detector and the default ffmpeg.
std::optional<UnitRect> find(const QString& path, double from, double to)
{
    return find(FaceFinder(), QUrl::fromLocalFile(path), from, to);
}

// A detector that reports the pictures it was shown and finds a face in
// none of them, to see what the search hands over.
struct PictureLog {
    QMutex mutex;
    QList<QSize> sizes;
};

// Every detector the factory makes writes into the same shared log, so one log collects the
// pictures of a whole search.
class RecordingDetector : public FaceDetector {
public:
    explicit RecordingDetector(std::shared_ptr<PictureLog> log) : m_log(std::move(log)) {}
    QList<UnitRect> faces(const QImage& picture) override
    {
        // The mutex guards the shared list, since the detector is called from the search's side,
        // not the test's.
        QMutexLocker lock(&m_log->mutex);
        m_log->sizes << picture.size();
        return {};
    }

private:
    std::shared_ptr<PictureLog> m_log;
};

TEST(FaceFinder, CascadeIsInstalled)
{
    EXPECT_FALSE(CascadeFaceDetector::defaultCascadePath().isEmpty());
    EXPECT_TRUE(CascadeFaceDetector().isLoaded());
    // A cascade that cannot be loaded reports no faces instead of failing.
    CascadeFaceDetector missing(QStringLiteral("/nonexistent/cascade.xml"));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_TRUE(missing.faces(QImage(640, 360, QImage::Format_RGB32)).isEmpty());
}

TEST(FaceFinder, FindsTheFaceInAPhotographVideo)
{
    // The face sits right of centre and above the middle, so a search that
    // returned the frame's centre would fail.
    struct Case {
        int width, height, photoSide, left, top;
    };
    // Each case gives the frame size, the side of the square photo and its top-left corner in
    // pixels.
    for (const Case c : {Case{1280, 720, 400, 700, 160}, Case{1920, 1080, 300, 1450, 700}}) {
        const ReframeMedia::FaceVideo video =
            ReframeMedia::faceVideo(3, c.width, c.height, c.photoSide, c.left, c.top);
        const auto face = find(video.path, 0, 3);
        ASSERT_TRUE(face) << c.width;
        EXPECT_NEAR(face->midX(), video.faceCentre.x(), 0.05) << c.width;
        // Within 5 % of the frame's width vertically as well.
        EXPECT_NEAR((face->midY() - video.faceCentre.y()) * video.height / video.width, 0, 0.05) << c.width;
        // A found face must be at least 2 % and under 20 % of the frame's width.
        EXPECT_GT(face->width, 0.02);
        EXPECT_LT(face->width, 0.2);
    }
}

TEST(FaceFinder, FindsNoFaceWhereThereIsNone)
{
    EXPECT_FALSE(find(TestSupport::silentVideo(3, 1280, 720, 25), 0, 3));
    // A flat grey clip, so there is nothing face-like in any picture.
    const QString grey = TestSupport::makeMedia(
        QStringLiteral("grey.mp4"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("color=c=gray:size=640x360:rate=25:duration=2"),
                                     QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                     QStringLiteral("ultrafast")});
    EXPECT_FALSE(find(grey, 0, 2));
}

TEST(FaceFinder, BadInputEndsInNoFace)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    EXPECT_FALSE(find(TestSupport::audioOnly(2), 0, 2));
    EXPECT_FALSE(find(QStringLiteral("/nonexistent/clip.mp4"), 0, 2));
    // Past the clip's end: nothing to decode.
    EXPECT_FALSE(find(video.path, 20, 40));
    // Not a local file.
    EXPECT_FALSE(find(FaceFinder(), QUrl(QStringLiteral("http://127.0.0.1:9/clip.mp4")), 0, 2));
    // No ffmpeg at that place.
    EXPECT_FALSE(find(FaceFinder(FaceFinder::cascadeDetector, QStringLiteral("/nonexistent/ffmpeg")),
                      QUrl::fromLocalFile(video.path), 0, 3));
    // A name that ffmpeg would otherwise read as a protocol stays a file name.
    EXPECT_FALSE(find(QStringLiteral("concat:") + video.path + QStringLiteral("|") + video.path, 0, 3));
}

TEST(FaceFinder, ZeroLengthStretchSamplesOneInstantSixTimes)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    // With no length to spread over, all six sample times are the same instant.
    EXPECT_EQ(FaceFinder::sampleTimes(1.5, 1.5), QList<double>(6, 1.5));
    const auto face = find(video.path, 1.5, 1.5);
    ASSERT_TRUE(face);
    EXPECT_NEAR(face->midX(), video.faceCentre.x(), 0.05);
}

TEST(FaceFinder, SixUprightPicturesAtMost1280Wide)
{
    // Six equal slices of 0–6 s, each sampled at its middle; for 0–1 s the first middle is 1/12 s,
    // i.e. 50/600.
    EXPECT_EQ(FaceFinder::sampleTimes(0, 6), (QList<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));
    EXPECT_EQ(FaceFinder::sampleTimes(0, 1)[0], 50 / 600.0);

    struct Case {
        const char* name;
        QString path;
        QSize expected;
    };
    // A 1920 × 1080 recording stored turned a quarter: shown upright, 1080 × 1920.
    const QString landscape = TestSupport::silentVideo(2, 1920, 1080, 25);
    const QString turned = TestSupport::makeMedia(
        QStringLiteral("turned.mp4"), {QStringLiteral("-i"), landscape, QStringLiteral("-c"), QStringLiteral("copy"),
                                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")});
    // Expected picture sizes: 1080p scaled down to 1280 × 720, the turned clip upright as 720 ×
    // 1280, and a small clip left at its own size.
    const Case cases[] = {
        {"1080p", landscape, {1280, 720}},
        {"turned", turned, {720, 1280}},
        {"small", TestSupport::silentVideo(2, 320, 240, 25), {320, 240}},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<PictureLog>();
        const FaceFinder finder([log] { return std::make_unique<RecordingDetector>(log); });
        EXPECT_FALSE(find(finder, QUrl::fromLocalFile(c.path), 0, 2)) << c.name;
        EXPECT_EQ(log->sizes, QList<QSize>(6, c.expected)) << c.name;
    }
}

// Samples near a clip's end land on its last frame, so a clip of a few
// frames still gives all six pictures.
TEST(FaceFinder, AShortClipStillYieldsEveryPicture)
{
    const struct {
        double seconds;
        int fps;
        double from, to;
    } cases[] = {{0.2, 10, 0, 0.2}, {0.3, 10, 0, 0.3}, {1, 5, 0, 1}, {2, 5, 1.5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.fps << " fps, " << c.from << " to " << c.to);
        const QString clip = TestSupport::silentVideo(c.seconds, 160, 120, c.fps);
        auto log = std::make_shared<PictureLog>();
        const FaceFinder finder([log] { return std::make_unique<RecordingDetector>(log); });
        EXPECT_FALSE(find(finder, QUrl::fromLocalFile(clip), c.from, c.to));
        EXPECT_EQ(log->sizes.size(), FaceFinder::sampleCount);
    }
    // With a 0.3 s clip at 10 fps the last frame starts at 0.2 s, so 0.25 is pulled back to 0.2
    // while earlier times stay.
    EXPECT_EQ(FaceFinder::keptInsideLastFrame({0.05, 0.15, 0.25}, 0.3, 10.0), (QList<double>{0.05, 0.15, 0.2}));
    // With no length and no frame rate, the times pass through unchanged.
    EXPECT_EQ(FaceFinder::keptInsideLastFrame({0.5, 2}, 0, std::nullopt), (QList<double>{0.5, 2}));
    // With a 1 s length and no frame rate, 0.99 becomes 0.96, while 1.5 is left as it is.
    EXPECT_EQ(FaceFinder::keptInsideLastFrame({0.99, 1.5}, 1, std::nullopt), (QList<double>{0.96, 1.5}));
}

TEST(FaceFinder, FramingPlacesTheFaceCamBoxAndCentresTheFill)
{
    const UnitRect face{0.45, 0.30, 0.10, 0.18};
    struct Case {
        CanvasShape canvas;
        double faceFraction;
        bool faceOnTop;
        // Width over height of the face panel for that canvas and face share.
        double panelAspect; // of the face panel the split layout would give
    };
    const Case cases[] = {
        {CanvasShape::original, 0.38, true, 1080.0 / 730},
        {CanvasShape::portrait, 0.38, false, 1080.0 / 730},
        {CanvasShape::portrait, 0.5, true, 1080.0 / 960},
        {CanvasShape::portrait45, 0.38, true, 1080.0 / 514},
        {CanvasShape::square, 0.38, true, 1080.0 / 410},
    };
    for (const Case& c : cases) {
        Reframe reframe;
        reframe.canvas = c.canvas;
        reframe.style = Reframe::Style::blur;
        reframe.faceFraction = c.faceFraction;
        reframe.faceOnTop = c.faceOnTop;
        // Only the fill's horizontal centre is expected to change, moved to 0.5; its vertical 0.3
        // and zoom 1.5 stay.
        reframe.fill = {0.2, 0.3, 1.5};
        reframe.game = {0.7, 0.6, 2};
        const Reframe framed = FaceFinder::framing(reframe, face, QSizeF(1920, 1080));
        SCOPED_TRACE(CanvasShapes::rawValue(c.canvas).toStdString());
        // The face box must be exactly what FaceFraming::focus computes for that panel shape in a
        // 1920 × 1080 frame.
        EXPECT_EQ(framed.face, FaceFraming::focus(face, c.panelAspect, 1920, 1080));
        EXPECT_EQ(framed.fill, (CropFocus{0.5, 0.3, 1.5}));
        EXPECT_EQ(framed.canvas, c.canvas);
        EXPECT_EQ(framed.style, Reframe::Style::blur);
        EXPECT_EQ(framed.game, reframe.game);
        EXPECT_EQ(framed.faceFraction, c.faceFraction);
        EXPECT_EQ(framed.faceOnTop, c.faceOnTop);
    }
}

TEST(FaceFinder, FoundFaceEndsUpInsideTheFaceCamCrop)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    const auto face = find(video.path, 0, 3);
    ASSERT_TRUE(face);
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.style = Reframe::Style::split;
    reframe = FaceFinder::framing(reframe, *face, QSizeF(video.width, video.height));
    // The plan's face panel gives the crop in source pixels that the face cam shows.
    const auto panel = LayoutPlan::make(reframe, 1280, 720).panel(LayoutPlan::Panel::Role::face);
    ASSERT_TRUE(panel);
    // The true face centre in pixels, which must fall inside that crop.
    const double x = video.faceCentre.x() * video.width;
    const double y = video.faceCentre.y() * video.height;
    EXPECT_GE(x, panel->crop.x);
    EXPECT_LE(x, panel->crop.x + panel->crop.width);
    EXPECT_GE(y, panel->crop.y);
    EXPECT_LE(y, panel->crop.y + panel->crop.height);
}

// The real detector, noting when each detection begins.
class TimedDetector : public FaceDetector {
public:
    explicit TimedDetector(std::shared_ptr<std::atomic_int> begun) : m_begun(std::move(begun)) {}
    QList<UnitRect> faces(const QImage& picture) override
    {
        // Counted before the detection runs, so the test can stop the search while a detection is
        // under way.
        ++*m_begun;
        return m_cascade.faces(picture);
    }

private:
    std::shared_ptr<std::atomic_int> m_begun;
    CascadeFaceDetector m_cascade;
};

// Closing Quick Cut during a face search waits for the search to stop, so it
// stops at once, even while its pictures are being searched for faces
// (which cannot be called off midway).
TEST(FaceFinder, AStoppedSearchEndsAtOnceEvenDuringDetection)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo(3, 1920, 1080, 300, 1450, 700);
    auto begun = std::make_shared<std::atomic_int>(0);
    const FaceFinder finder([begun] { return std::make_unique<TimedDetector>(begun); });
    auto stop = std::make_shared<std::atomic_bool>(false);
    QFuture<std::optional<UnitRect>> search =
        finder.findFace(QUrl::fromLocalFile(video.path), 0, 3, ProcessPriority::normal, stop);
    // Waits up to 20 s for the first detection to start, so the stop below lands during detection.
    ASSERT_TRUE(waitUntil([&] { return begun->load() > 0; }, 20000));
    QElapsedTimer clock;
    clock.start();
    *stop = true;
    ASSERT_TRUE(waitFor(search, 10000));
    // The stop must end the search within 250 ms of the flag being set.
    EXPECT_LT(clock.elapsed(), 250) << "the search went on after its stop";
    // A stopped search gives no face.
    EXPECT_FALSE(search.result());
}

// The quiet search is side work: while a listen or an export runs, it holds
// still and decodes nothing until that work ends. One the user asked for
// goes on, not lowered.
TEST(FaceFinder, ASideSearchYieldsToUrgentWork)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("ffmpeg"));
    const QString noted = dir.filePath(QStringLiteral("niceness.txt"));
    // Notes its niceness (what `nice` prints) and gives no picture.
    ASSERT_TRUE(TestSupport::writeExecutable(fake, "#!/bin/sh\nnice >> \"$(dirname \"$0\")/niceness.txt\"\nexit 1\n"));
    const FaceFinder finder(FaceFinder::cascadeDetector, fake);
    const QString clip = TestSupport::videoWithSound(2);
    const auto notedNiceness = [&] {
        QFile file(noted);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n') : QList<QByteArray>{};
    };
    const auto searchAt = [&](ProcessPriority priority) {
        // WorkPriority::Scope sets the priority for the search run on this background thread;
        // search runs there synchronously.
        return Async::backgroundAtOnce([&finder, &clip, priority] {
            const WorkPriority::Scope scope(priority);
            return finder.search(clip, 0, 2).has_value();
        });
    };
    // Built in place, so urgent work is under way from here until the reset below.
    std::optional<WorkPriority::UrgentWork> urgent(std::in_place);

    QFuture<bool> asked = searchAt(ProcessPriority::normal);
    ASSERT_TRUE(waitFor(asked));
    EXPECT_FALSE(asked.result());
    // A search at normal priority runs despite the urgent work: one line per sample, each at the
    // program's own niceness.
    EXPECT_EQ(notedNiceness(), QList<QByteArray>(FaceFinder::sampleCount, QByteArray::number(WorkPriority::programNiceness)));

    // Cleared so that the side search's lines are counted on their own.
    QFile::remove(noted);
    QFuture<bool> quiet = searchAt(ProcessPriority::side);
    // The side search must still be waiting after 1.5 s and must not have started ffmpeg.
    EXPECT_FALSE(waitFor(quiet, 1500)) << "held still while the urgent work runs";
    EXPECT_TRUE(notedNiceness().isEmpty());
    // Ending the urgent work lets the held search go on.
    urgent.reset();
    ASSERT_TRUE(waitFor(quiet));
    EXPECT_FALSE(quiet.result());
    EXPECT_EQ(notedNiceness().size(), FaceFinder::sampleCount);
}

} // namespace
