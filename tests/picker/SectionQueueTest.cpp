// The picker's download queue against the real yt-dlp and media on
// 127.0.0.1 (the stub downloader only for downloads that hang or fail):
// jobs one at a time into the library, then Quick Cut, the sequence or a
// toast; cancelling, closing and shutting down at every stage.
#include "picker/SectionPickerModel.h"

#include "downloads/DownloadEngine.h"
#include "library/PlayerController.h"
#include "kit/Theme.h"
#include "kit/ToastCenter.h"

#include "DownloadTestSupport.h"
#include "FullDisk.h"
#include "LocalHttpServer.h"
#include "PickerFixtures.h"
#include "TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Kind = SectionJob::State::Kind;
using PickerFixtures::PickerHarness;
using TestSupport::waitUntil;

class SectionQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.serveFile(QStringLiteral("/harbour-walk.mp4"), DownloadTestSupport::keyframedVideo(20));
        link = server.url(QStringLiteral("/harbour-walk.mp4")).toString();
    }
    SectionPickerModel& picker() { return harness.model(); }
    void queue(double in, double out, bool opensWhenReady)
    {
        picker().setInPoint(in);
        picker().setOutPoint(out);
        picker().enqueue(false, opensWhenReady);
    }
    std::optional<MediaClip> clipOf(const SectionJob& job) const { return harness.library.clip(job.state.clipID); }
    QStringList clipTitles() const
    {
        QStringList titles;
        for (const MediaClip& clip : harness.library.clips())
            titles << clip.title;
        return titles;
    }

    LocalHttpServer server;
    QString link;
    PickerHarness harness;
};

TEST_F(SectionQueue, SectionsDownloadOneAfterAnotherIntoTheLibrary)
{
    ASSERT_TRUE(harness.read(link)) << picker().failure().toStdString();
    // Never two downloads at once, and each job starts in queuing order.
    int mostAtOnce = 0;
    QList<QUuid> started;
    QObject::connect(&picker(), &SectionPickerModel::jobsChanged, [&] {
        int downloading = 0;
        for (const SectionJob& job : picker().jobs()) {
            if (job.state.kind == Kind::downloading) {
                ++downloading;
                if (!started.contains(job.id))
                    started << job.id;
            }
        }
        mostAtOnce = std::max(mostAtOnce, downloading);
    });

    queue(2, 5, true);
    queue(8, 12, false);
    queue(14, 18, true);
    ASSERT_EQ(picker().jobs().size(), 3);
    EXPECT_EQ(picker().pendingJobs(), 3);
    ASSERT_TRUE(harness.waitForJobs());

    const QList<SectionJob> jobs = picker().jobs();
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(started, (QList<QUuid>{jobs[0].id, jobs[1].id, jobs[2].id}));
    for (const SectionJob& job : jobs)
        ASSERT_EQ(job.state.kind, Kind::ready) << job.state.message.toStdString();

    EXPECT_EQ(clipTitles(), (QStringList{QStringLiteral("harbour-walk (0:02\u20130:05)"),
                                         QStringLiteral("harbour-walk (0:08\u20130:12)"),
                                         QStringLiteral("harbour-walk (0:14\u20130:18)")}));
    // Each file starts 3 s before its section (at 0 for the first one).
    const struct {
        double in, out, length;
    } expected[] = {{2, 5, 8}, {3, 7, 10}, {3, 7, 9}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].state.inPoint, expected[i].in);
        EXPECT_EQ(jobs[i].state.outPoint, expected[i].out);
        const std::optional<MediaClip> clip = clipOf(jobs[i]);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->duration, expected[i].length, 0.6);
        EXPECT_TRUE(QFileInfo::exists(clip->filePath()));
    }
    // No scratch folder is left behind.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("Trimora-*")}, QDir::Dirs).isEmpty());

    // The first and last open in Quick Cut; the window closes after the last.
    ASSERT_EQ(harness.quickCuts.size(), 2);
    EXPECT_EQ(harness.quickCuts[0].clip.id, jobs[0].state.clipID);
    EXPECT_EQ(harness.quickCuts[0].inPoint, 2);
    EXPECT_EQ(harness.quickCuts[0].outPoint, 5);
    EXPECT_EQ(harness.quickCuts[1].clip.id, jobs[2].state.clipID);
    EXPECT_EQ(harness.closeRequests, 1);
    // The one in the background is announced.
    ASSERT_EQ(harness.toasts.size(), 1);
    EXPECT_EQ(harness.toasts[0], (ToastMessage{QStringLiteral("checkmark.circle.fill"), Theme::green(),
                                               QStringLiteral("\u201C0:08 \u2013 0:12\u201D is ready in the library"),
                                               std::nullopt}));
    EXPECT_EQ(harness.editorRequests, 0);
    EXPECT_FALSE(picker().isRunningJobs());
}

TEST_F(SectionQueue, FinishedJobsJoinTheSequenceWhenAsked)
{
    TimelineClip existing;
    existing.id = QUuid::createUuid();
    existing.sourceID = QUuid::createUuid();
    existing.outPoint = 4;
    harness.timeline.setClips({existing});

    picker().open(link, OutputFormat::mp4, true);
    ASSERT_TRUE(waitUntil([&] { return picker().phase() == SectionPickerModel::Phase::ready; }, 60000));
    queue(2, 5, false);
    queue(6, 9, true);
    ASSERT_TRUE(harness.waitForJobs());

    const QList<TimelineClip> clips = harness.timeline.clips();
    ASSERT_EQ(clips.size(), 3);
    EXPECT_EQ(clips[0], existing);
    EXPECT_EQ(clips[1].sourceID, picker().jobs()[0].state.clipID);
    EXPECT_EQ(clips[1].inPoint, 2);
    EXPECT_EQ(clips[1].outPoint, 5);
    EXPECT_EQ(clips[2].sourceID, picker().jobs()[1].state.clipID);
    EXPECT_EQ(clips[2].inPoint, 3);
    EXPECT_EQ(clips[2].outPoint, 6);
    EXPECT_FALSE(clips[2].reframe);
    EXPECT_EQ(harness.timeline.selectedID(), clips[2].id);
    EXPECT_TRUE(harness.timeline.canUndo());
    EXPECT_EQ(harness.editorRequests, 2);
    // Only the last job, which asked to open, closes the window; no toasts.
    EXPECT_EQ(harness.closeRequests, 1);
    EXPECT_TRUE(harness.quickCuts.isEmpty());
    EXPECT_TRUE(harness.toasts.isEmpty());

    // A ready job can be added again from its row; a removed clip cannot.
    const SectionJob first = picker().jobs()[0];
    picker().addToEditor(first);
    ASSERT_EQ(harness.timeline.clips().size(), 4);
    EXPECT_EQ(harness.timeline.clips().last().sourceID, first.state.clipID);
    EXPECT_EQ(harness.timeline.selectedID(), harness.timeline.clips().last().id);
    harness.library.remove(first.state.clipID);
    picker().addToEditor(first);
    EXPECT_EQ(harness.timeline.clips().size(), 4);
    EXPECT_EQ(picker().jobs().size(), 2);
}

TEST_F(SectionQueue, AWholeVideoAsSound)
{
    // A video too short to choose a section of can still be fetched whole.
    ASSERT_TRUE(harness.read(link));
    picker().setInPoint(10);
    picker().setOutPoint(10.5);
    picker().enqueue(false, false);
    EXPECT_TRUE(picker().jobs().isEmpty());

    picker().setFormat(OutputFormat::mp3);
    picker().enqueue(true, false);
    ASSERT_TRUE(harness.waitForJobs());
    const SectionJob job = picker().jobs().value(0);
    ASSERT_EQ(job.state.kind, Kind::ready) << job.state.message.toStdString();
    EXPECT_FALSE(job.state.inPoint);
    EXPECT_FALSE(job.state.outPoint);
    const std::optional<MediaClip> clip = clipOf(job);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->title, QStringLiteral("harbour-walk"));
    EXPECT_EQ(clip->format, OutputFormat::mp3);
    EXPECT_EQ(clip->kind, MediaKind::audio);
    ASSERT_EQ(harness.toasts.size(), 1);
    EXPECT_EQ(harness.toasts[0].text, QStringLiteral("\u201CWhole video\u201D is ready in the library"));
    EXPECT_EQ(harness.closeRequests, 0);
}

TEST_F(SectionQueue, AJobKeepsTheVideoItWasQueuedFor)
{
    server.serveFile(QStringLiteral("/city-lights.mp4"), TestSupport::videoWithSound(6));
    LocalHttpServer::Response page;
    page.contentType = "text/html";
    page.body = "<html><body>No video here</body></html>";
    server.serve(QStringLiteral("/page.html"), page);

    ASSERT_TRUE(harness.read(link));
    queue(2, 5, false);
    queue(8, 12, false);
    // Another link is read while the jobs wait, then one that fails: the
    // jobs still download the first video, under its title.
    picker().setUrlText(server.url(QStringLiteral("/city-lights.mp4")).toString());
    picker().load();
    ASSERT_TRUE(waitUntil([&] { return picker().phase() == SectionPickerModel::Phase::ready; }, 60000));
    EXPECT_EQ(picker().details()->title, QStringLiteral("city-lights"));
    EXPECT_FALSE(harness.read(server.url(QStringLiteral("/page.html")).toString()));
    // Nothing can be queued from a failed read.
    picker().enqueue(true, false);
    EXPECT_EQ(picker().jobs().size(), 2);

    ASSERT_TRUE(harness.waitForJobs());
    EXPECT_EQ(clipTitles(), (QStringList{QStringLiteral("harbour-walk (0:02\u20130:05)"),
                                         QStringLiteral("harbour-walk (0:08\u20130:12)")}));
    EXPECT_EQ(server.requests().count(QStringLiteral("/city-lights.mp4")) > 0, true);
    for (const SectionJob& job : picker().jobs())
        EXPECT_EQ(job.state.kind, Kind::ready);
}

TEST_F(SectionQueue, CancellingWaitingAndRunningJobs)
{
    ASSERT_TRUE(harness.read(link));
    harness.jobs = PickerHarness::Downloader::stub;
    harness.setScenario(QStringLiteral("hang"));
    queue(2, 5, true);
    queue(6, 9, true);
    queue(10, 14, true);
    ASSERT_TRUE(waitUntil([&] { return harness.stubRuns().size() == 1; }, 10000));
    const QList<SectionJob> jobs = picker().jobs();
    EXPECT_EQ(jobs[0].state.kind, Kind::downloading);

    // A waiting job goes at once.
    picker().cancel(jobs[2]);
    EXPECT_EQ(picker().jobs().size(), 2);

    // The running one goes once its download has stopped; the next starts.
    picker().cancel(jobs[0]);
    ASSERT_TRUE(waitUntil([&] { return harness.stubRuns().size() == 2; }, 10000));
    ASSERT_EQ(picker().jobs().size(), 1);
    EXPECT_EQ(picker().jobs()[0].id, jobs[1].id);
    EXPECT_EQ(picker().jobs()[0].state.kind, Kind::downloading);

    // Closing the picker stops it too; nothing is shown for any of it.
    picker().shutdown();
    EXPECT_TRUE(picker().jobs().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !picker().isRunningJobs(); }, 10000));
    // The downloader of this test's link is gone, with what it started.
    EXPECT_TRUE(waitUntil([&] { return !TestSupport::processTableContains(link); }, 10000));
    EXPECT_TRUE(harness.toasts.isEmpty());
    EXPECT_TRUE(harness.quickCuts.isEmpty());
    EXPECT_TRUE(harness.library.clips().isEmpty());
    EXPECT_EQ(harness.stubRuns().size(), 2);
}

// The real downloader writing onto a full disk: the job and its toast say so
// with the clip's title, and the downloader's words go to the debug log.
TEST_F(SectionQueue, AFullDiskEndsTheJobInPlainWords)
{
    ASSERT_TRUE(harness.read(link));
    FullDisk::SmallDisk disk(256);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    disk.fill();
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", disk.path().toUtf8());
    const qint64 logStart = TestSupport::logSize();
    picker().enqueue(true, false);
    const bool ended = harness.waitForJobs();
    qputenv("TMPDIR", temporary);
    ASSERT_TRUE(ended);
    const QString message =
        QStringLiteral("“harbour-walk” could not be downloaded: there is no space left on the disk that holds %1.")
            .arg(disk.path());
    ASSERT_EQ(picker().jobs().size(), 1);
    EXPECT_EQ(picker().jobs()[0].state, SectionJob::State::failed(message));
    ASSERT_EQ(harness.toasts.size(), 1);
    EXPECT_EQ(harness.toasts[0].text, message);
    EXPECT_TRUE(TestSupport::logSince(logStart).contains(QStringLiteral("No space left on device")));
    EXPECT_TRUE(harness.library.clips().isEmpty());
}

TEST_F(SectionQueue, AFailedJobIsKeptWithItsMessage)
{
    ASSERT_TRUE(harness.read(link));
    harness.jobs = PickerHarness::Downloader::stub;
    harness.setScenario(QStringLiteral("fail"));
    harness.setStubLines("[download] starting\nERROR: Private video\n");
    queue(2, 5, true);
    harness.setScenario(QStringLiteral("fail"));
    ASSERT_TRUE(harness.waitForJobs());
    ASSERT_EQ(picker().jobs().size(), 1);
    EXPECT_EQ(picker().jobs()[0].state, SectionJob::State::failed(QStringLiteral("Private video")));
    ASSERT_EQ(harness.toasts.size(), 1);
    EXPECT_EQ(harness.toasts[0], (ToastMessage{QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(),
                                               QStringLiteral("Private video"), std::nullopt}));
    EXPECT_TRUE(harness.quickCuts.isEmpty());
    EXPECT_EQ(harness.closeRequests, 0);

    // Closing keeps the failed job listed; removing it takes it away.
    picker().shutdown();
    ASSERT_EQ(picker().jobs().size(), 1);
    picker().cancel(picker().jobs()[0]);
    EXPECT_TRUE(picker().jobs().isEmpty());
}

// Stopping a job at the moment its download has ended: before the file is
// taken into the library, or while it is being moved in. Either way the job
// leaves without a word and nothing opens; a file already moved in stays.
TEST_F(SectionQueue, StoppingAsTheFileGoesIntoTheLibrary)
{
    const struct {
        const char* name;
        bool whileAdopting;
        bool shutDown;
    } cases[] = {
        {"cancel before the move", false, false},
        {"cancel during the move", true, false},
        {"close during the move", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness.resetModel();
        harness.toasts.clear();
        harness.quickCuts.clear();
        harness.closeRequests = 0;
        for (const MediaClip& clip : QList<MediaClip>(harness.library.clips()))
            harness.library.remove(clip.id);
        ASSERT_TRUE(harness.read(link));
        SectionPickerModel* model = &picker();
        bool stopped = false;
        const auto stop = [&, model] {
            stopped = true;
            if (c.shutDown)
                model->shutdown();
            else
                model->cancel(model->jobs().first());
        };
        // The engine reports its file just before its download's future ends,
        // and the model starts moving the file in as that future ends; the
        // move's own end comes back through the event loop.
        harness.onJobEngine = [&, model](DownloadEngine* engine) {
            QObject::connect(engine, &DownloadEngine::stateChanged, model, [&](const DownloadState& state) {
                if (state.kind != DownloadState::Case::generatingWaveform || stopped)
                    return;
                if (c.whileAdopting)
                    QTimer::singleShot(0, model, stop);
                else
                    stop();
            });
        };
        queue(2, 5, true);
        queue(6, 9, true);
        if (c.shutDown)
            ASSERT_TRUE(waitUntil([&] { return stopped && !model->isRunningJobs(); }, 60000));
        else
            ASSERT_TRUE(harness.waitForJobs());
        // Let a late adoption land, if one is still on its way.
        waitUntil([] { return false; }, 300);
        harness.onJobEngine = nullptr;

        ASSERT_TRUE(stopped);
        EXPECT_TRUE(harness.toasts.isEmpty());
        EXPECT_EQ(harness.closeRequests, c.shutDown ? 0 : 1);
        if (c.shutDown) {
            EXPECT_TRUE(harness.quickCuts.isEmpty());
            EXPECT_TRUE(model->jobs().isEmpty());
            EXPECT_EQ(clipTitles(), QStringList{QStringLiteral("harbour-walk (0:02\u20130:05)")});
        } else {
            // The second job runs on and opens as usual.
            ASSERT_EQ(model->jobs().size(), 1);
            EXPECT_EQ(model->jobs()[0].state.kind, Kind::ready);
            ASSERT_EQ(harness.quickCuts.size(), 1);
            EXPECT_EQ(harness.quickCuts[0].clip.title, QStringLiteral("harbour-walk (0:06\u20130:09)"));
            const QStringList expected = c.whileAdopting
                                             ? QStringList{QStringLiteral("harbour-walk (0:02\u20130:05)"),
                                                           QStringLiteral("harbour-walk (0:06\u20130:09)")}
                                             : QStringList{QStringLiteral("harbour-walk (0:06\u20130:09)")};
            EXPECT_EQ(clipTitles(), expected);
        }
        EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("Trimora-*")}, QDir::Dirs).isEmpty());
    }
}

TEST_F(SectionQueue, QueuingNeedsAReadyVideo)
{
    picker().enqueue(true, false);
    EXPECT_TRUE(picker().jobs().isEmpty());
    ASSERT_TRUE(harness.read(link));
    picker().player()->play();
    queue(2, 5, false);
    // Queuing pauses the preview.
    EXPECT_FALSE(picker().player()->player()->isPlaying());
    EXPECT_EQ(picker().jobs().value(0).link, link);
    EXPECT_EQ(picker().jobs().value(0).section, SectionRequest(2, 5));
    EXPECT_EQ(picker().jobs().value(0).format, OutputFormat::mp4);
    ASSERT_TRUE(harness.waitForJobs());
}

} // namespace
