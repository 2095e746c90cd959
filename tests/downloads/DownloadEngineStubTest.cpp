// The engine against the stub downloader, for what the real yt-dlp cannot be
// made to do on 127.0.0.1: each failure class, crashes, odd output splits,
// unusable files and a hang that is cancelled.
#include "downloads/DownloadEngine.h"
#include "core/common/ScratchFolders.h"
#include "core/common/StorageName.h"
#include "core/downloads/DownloadFailure.h"

#include "DownloadTestSupport.h"
#include "EngineTestHelpers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using DownloadTestSupport::RecordingClock;
using DownloadTestSupport::stubRuns;
using TestSupport::processTableContains;
using TestSupport::waitUntil;

// The same link is used for every call. The argument checks below expect it as the last argument,
// after "--".
const QString link = QStringLiteral("https://video.example.com/watch?v=abc");

// A failed open ends only this helper, not the calling test, so a later check reports the missing
// file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test sets a stub scenario with use(), then drives the engine and reads back what the stub
// recorded in the demo folder.
class StubDownloader : public ::testing::Test {
protected:
    // A fresh demo folder and engine for the scenario.
    void use(const QString& scenario)
    {
        // Replacing the unique_ptr removes the previous scenario's folder, so stub runs and files
        // never carry over between cases.
        demo = std::make_unique<QTemporaryDir>();
        DownloadTestSupport::useStubDownloader(demo->path(), scenario);
        QFile::copy(TestSupport::videoWithSound(2), demo->path() + QStringLiteral("/media.mp4"));
        // A new clock per scenario, so its recorded waits cover only this scenario's retries.
        clock = std::make_shared<RecordingClock>();
        // The log is built on a reference to the engine, so it is dropped before the old engine is
        // destroyed by the assignment below.
        log.reset();
        engine = std::make_unique<DownloadEngine>(DownloadEngine::Services{clock, {}});
        // The log is attached after the engine exists, so it sees every state and attempt from the
        // first download on.
        log = std::make_unique<StateLog>(*engine);
    }
    QString demoFile(const QString& name) const { return demo->path() + QLatin1Char('/') + name; }

    std::unique_ptr<QTemporaryDir> demo;
    std::shared_ptr<RecordingClock> clock;
    std::unique_ptr<DownloadEngine> engine;
    std::unique_ptr<StateLog> log;
};

TEST_F(StubDownloader, EachFailureClassIsRetriedOrNotByItsKind)
{
    QByteArray manyLines = "ERROR: Private video\n";
    for (int i = 1; i <= 29; ++i)
        manyLines += "line " + QByteArray::number(i) + "\n";
    const struct {
        const char* name;
        QByteArray lines;
        int exitCode;
        int attempts;
        QString message;
    } cases[] = {
        {"unavailable", "[info] reading\nERROR: Private video\n", 1, 1, "Private video"},
        {"refused", "ERROR: unable to download video data: HTTP Error 403: Forbidden\n", 1, 3,
         DownloadFailure::refusedMessage()},
        {"connection", "ERROR: Read timed out.\n", 1, 3, DownloadFailure::connectionMessage()},
        {"interrupted", "ERROR: ffmpeg exited with code 1\n", 1, 3,
         "The download stopped partway (ffmpeg exited with code 1). Try again."},
        {"other", "ERROR: first\nERROR: Something odd\n  trailing note  \n", 1, 1, "Something odd"},
        {"silent", "", 2, 1, "The downloader stopped with code 2"},
        // Only the last 12 lines are kept: the early error line is gone.
        {"long output", manyLines, 1, 1, "line 29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // use() starts afresh for each case, so the run count, attempt count and waits are each
        // case's own.
        use(QStringLiteral("fail"));
        // The "fail" scenario reads its output lines and exit code from these two files in the
        // demo folder.
        writeFile(demoFile(QStringLiteral("lines")), c.lines);
        writeFile(demoFile(QStringLiteral("exit")), QByteArray::number(c.exitCode));
        const auto outcome = await(engine->download(link, OutputFormat::mp4));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(*outcome.error, DownloadError::processError(c.message));
        // Retried kinds (refused, connection, interrupted) run the stub 3 times, and the rest run
        // it once.
        EXPECT_EQ(stubRuns(demo->path()).size(), c.attempts);
        EXPECT_EQ(log->attempts, c.attempts);
        // Three attempts mean two waits between them: 1.5 s, then 4.0 s. A single attempt records
        // no wait.
        EXPECT_EQ(clock->waits, c.attempts == 3 ? (QList<double>{1.5, 4.0}) : QList<double>{});
        // After a process error like these, the engine is not left in the failed state.
        EXPECT_NE(engine->state().kind, DownloadState::Case::failed);
    }
}

TEST_F(StubDownloader, LinesCutByPipeReadsAreJudgedWhole)
{
    // An error line written in two pieces is still recognised.
    use(QStringLiteral("fail-split"));
    // The "fail-split" stub splits its error line across separate writes, yet exactly one run is
    // made and the error is still read as "Private video".
    const auto failed = await(engine->download(link, OutputFormat::mp4));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(*failed.error, DownloadError::processError(QStringLiteral("Private video")));
    EXPECT_EQ(stubRuns(demo->path()).size(), 1);

    // Progress lines cut at odd places, a destination line among them; the
    // finished file is chosen over the leftovers of the merge.
    use(QStringLiteral("split"));
    const auto done = await(engine->download(link, OutputFormat::mp4));
    ASSERT_TRUE(done.value) << done.errorText().toStdString();
    // The result is the merged file in the engine's temporary folder, not one of the partial files
    // left by the merge.
    EXPECT_EQ(*done.value, engine->tempDir() + QStringLiteral("/Stub Clip.mp4"));
    // Progress, from the lines as the engine saw them, rises from 0 to 1.0 through these exact
    // steps.
    EXPECT_EQ(log->progress(), (QList<double>{0, 0.25, 0.5, 0.7, 1.0}));

    // The whole argument list, the link last after "--".
    const QString arguments = stubRuns(demo->path()).value(0);
    // For mp4, the format selection starts with video whose codec begins with avc1, at most 1080
    // high, plus m4a audio.
    EXPECT_TRUE(arguments.startsWith(QStringLiteral("-f bestvideo[vcodec^=avc1][height<=1080]+bestaudio[ext=m4a]/")));
    EXPECT_TRUE(arguments.contains(QStringLiteral(" --merge-output-format mp4 --ffmpeg-location ")));
    EXPECT_TRUE(arguments.contains(QStringLiteral("/%(title).80s.%(ext)s ")));
    EXPECT_TRUE(arguments.endsWith(QStringLiteral(" --no-playlist --newline --no-warnings --progress -- ") + link));
    // With no section requested, no section argument is passed at all.
    EXPECT_FALSE(arguments.contains(QStringLiteral("--download-sections")));
}

// The "crash" scenario ends with code 9. It is reported as the downloader stopping and is not
// retried.
TEST_F(StubDownloader, ACrashMidDownloadIsAFailure)
{
    use(QStringLiteral("crash"));
    const auto outcome = await(engine->download(link, OutputFormat::mp4));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, DownloadError::processError(QStringLiteral("The downloader stopped with code 9")));
    EXPECT_EQ(stubRuns(demo->path()).size(), 1);
}

// Runs that finish but leave an empty file, a file with no audio or video, or no file at all are
// each retried twice and then fail.
TEST_F(StubDownloader, AFinishedRunWithoutAUsableFileIsRetriedAndFails)
{
    const struct {
        const char* scenario;
        std::optional<QString> message; // none: fileNotFound
    } cases[] = {
        {"empty", QStringLiteral("The download stopped partway (the downloaded file is empty). Try again.")},
        {"nomedia", QStringLiteral("The download stopped partway (the downloaded file holds no audio or video). Try again.")},
        {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        use(QString::fromLatin1(c.scenario));
        const auto outcome = await(engine->download(link, OutputFormat::mp3, SectionRequest(12, 45), 600.0));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(stubRuns(demo->path()).size(), 3);
        EXPECT_EQ(clock->waits, (QList<double>{1.5, 4.0}));
        // After such a failure, the engine keeps no downloaded file path.
        EXPECT_FALSE(engine->downloadedFilePath());
        if (c.message) {
            EXPECT_EQ(*outcome.error, DownloadError::processError(*c.message));
        } else {
            EXPECT_EQ(*outcome.error, DownloadError::fileNotFound());
            // Only the missing-file case is checked to put the engine into the failed state with
            // this message.
            EXPECT_EQ(engine->state(), DownloadState::failed(QStringLiteral("Download completed but file not found")));
        }
        const QString arguments = stubRuns(demo->path()).value(0);
        EXPECT_TRUE(arguments.startsWith(QStringLiteral("-x --audio-format mp3 --download-sections *9.000-48.000 ")));
    }
}

// In the "flaky" scenario the first run fails and the second succeeds, after one wait of 1.5 s.
TEST_F(StubDownloader, ARetryStartsFromAnEmptyFolder)
{
    use(QStringLiteral("flaky"));
    const auto outcome = await(engine->download(link, OutputFormat::mp4));
    ASSERT_TRUE(outcome.value) << outcome.errorText().toStdString();
    EXPECT_EQ(clock->waits, QList<double>{1.5});
    EXPECT_EQ(stubRuns(demo->path()).size(), 2);
    // Only the final file remains, so nothing the failed first attempt wrote survives the retry.
    const QStringList left = QDir(engine->tempDir()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("Stub Clip.mp4")});
}

TEST_F(StubDownloader, CancelEndsTheDownloaderWithItsChildren)
{
    use(QStringLiteral("hang"));
    QFuture<QString> future = engine->download(link, OutputFormat::mp4, SectionRequest(5, 12));
    // The stub writes grandchild.pid once its child processes are running, and waiting for it
    // ensures there is a process tree to end.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(demoFile(QStringLiteral("grandchild.pid"))).size() > 0; }, 10000));
    const QString folder = engine->tempDir();
    // A running process refers to the engine's temporary folder, which the check below uses to see
    // that the processes are gone.
    ASSERT_TRUE(processTableContains(folder));

    // cancel() acts at once: the state is idle and the folder is removed before the future is even
    // awaited.
    engine->cancel();
    EXPECT_EQ(engine->state(), DownloadState::idle());
    EXPECT_FALSE(QFileInfo::exists(folder));
    const auto outcome = await(future);
    EXPECT_TRUE(outcome.cancelled);
    // The child ignoring the polite signal is gone too.
    EXPECT_TRUE(waitUntil([&] { return !processTableContains(folder); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(engine->downloadedFilePath());
    // A cancel is never logged as a failure, at any point.
    EXPECT_FALSE(std::any_of(log->states.begin(), log->states.end(),
                             [](const DownloadState& s) { return s.kind == DownloadState::Case::failed; }));

    // A cancelled engine never downloads again.
    const auto again = await(engine->download(link, OutputFormat::mp4));
    EXPECT_TRUE(again.cancelled);
    // The refused download never started the stub, so the total stays at one run.
    EXPECT_EQ(stubRuns(demo->path()).size(), 1);
}

// Destroying the engine mid-download must act like a cancel: the folder is removed, the processes
// end and the future reports cancelled.
TEST_F(StubDownloader, QuittingDuringADownloadLeavesNothingBehind)
{
    use(QStringLiteral("hang"));
    QFuture<QString> future = engine->download(link, OutputFormat::mp4);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(demoFile(QStringLiteral("grandchild.pid"))).size() > 0; }, 10000));
    const QString folder = engine->tempDir();
    // The log refers to the engine, so it goes first.
    log.reset();
    engine.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(waitUntil([&] { return !processTableContains(folder); }, 5000));
    EXPECT_TRUE(await(future).cancelled);
}

// A download of an instance that was killed leaves its partial file: any
// later start removes the folder at once, while a download still running
// (here, or in another instance) keeps its own, and other scratch folders are
// not a download's to judge.
TEST_F(StubDownloader, DownloadsOfEndedInstancesAreSweptAndRunningOnesKept)
{
    // Scratch folders sit in the system temp directory under the StorageName::folder prefix and a
    // '-'. Each fake folder is given a fresh upper-case UUID to keep it apart.
    const QString prefix = QDir::temp().filePath(StorageName::folder + QLatin1Char('-'));
    const QString killed = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString anExport = prefix + QStringLiteral("export-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    for (const QString& folder : {killed, anExport}) {
        // Each folder is made and locked in a forked child that exits without unlocking. This
        // leaves the lock of a process that no longer runs.
        const pid_t child = fork();
        if (child == 0) {
            const std::unique_ptr<QLockFile> lock = ScratchFolders::make(folder);
            QFile partial(folder + QStringLiteral("/Clip.f137.mp4.part"));
            if (partial.open(QIODevice::WriteOnly))
                partial.write(QByteArray(4096, 'v'));
            partial.close();
            // _exit skips destructors, so the unique_ptr never unlocks. Exit code 0 means the lock
            // was actually taken.
            _exit(lock && lock->isLocked() ? 0 : 1); // no unlock, as after kill -9
        }
        int status = 1;
        waitpid(child, &status, 0);
        // A raw status of 0 means the child exited normally with code 0.
        ASSERT_EQ(status, 0);
    }

    // A download running in this process has a live lock, so its folder must survive the sweep.
    use(QStringLiteral("hang"));
    QFuture<QString> future = engine->download(link, OutputFormat::mp4);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(demoFile(QStringLiteral("grandchild.pid"))).size() > 0; }, 10000));
    const QString running = engine->tempDir();

    // The sweep returns what it removed: only the killed download's folder. The export folder and
    // the running download are left.
    EXPECT_EQ(DownloadEngine::removeLeftovers(QDir::tempPath()), QStringList{killed});
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(ScratchFolders::lockPath(killed)));
    EXPECT_TRUE(QFileInfo::exists(anExport));
    EXPECT_TRUE(QFileInfo(running).isDir());
    engine->cancel();
    EXPECT_TRUE(await(future).cancelled);
    // Cancelling removes the running download's lock file as well.
    EXPECT_FALSE(QFileInfo::exists(ScratchFolders::lockPath(running)));
}

TEST_F(StubDownloader, ReadingDetailsClearsAnEarlierCancel)
{
    use(QStringLiteral("details"));
    QFile::copy(TestSupport::sourcePath(QStringLiteral("tests/fixtures/downloads/details-full.json")),
                demoFile(QStringLiteral("details.json")));
    // Cancelling before any download makes the next download return as cancelled without running
    // the stub.
    engine->cancel();
    const auto refused = await(engine->download(link, OutputFormat::mp4));
    EXPECT_TRUE(refused.cancelled);
    EXPECT_TRUE(stubRuns(demo->path()).isEmpty());

    // Reading details clears that cancel, so this read runs and returns idle.
    const auto details = await(engine->fetchDetails(link));
    ASSERT_TRUE(details.value) << details.errorText().toStdString();
    EXPECT_EQ(details.value->title, QStringLiteral("Big Match Highlights"));
    EXPECT_EQ(details.value->chapters.size(), 3);
    EXPECT_EQ(engine->state(), DownloadState::idle());
    EXPECT_EQ(stubRuns(demo->path()).value(0),
              QStringLiteral("--dump-single-json --no-playlist --skip-download --no-warnings -- ") + link);
}

// A second details read, started after a cancel, must run even though the first read is still
// hanging.
TEST_F(StubDownloader, ANewerReadStopsTheOlderOneAndCanItselfBeStopped)
{
    use(QStringLiteral("hang"));
    QFuture<VideoDetails> older = engine->fetchDetails(link);
    ASSERT_TRUE(waitUntil([&] { return stubRuns(demo->path()).size() == 1; }, 10000));
    engine->cancel();
    QFuture<VideoDetails> newer = engine->fetchDetails(link);
    ASSERT_TRUE(waitUntil([&] { return stubRuns(demo->path()).size() == 2; }, 10000));

    // The older read ends as cancelled, not as a failure of the newer one.
    EXPECT_TRUE(await(older).cancelled);
    // The state belongs to the newer read, which is still fetching.
    EXPECT_EQ(engine->state(), DownloadState::fetchingInfo());
    EXPECT_FALSE(newer.isFinished());

    // The newer read's process is still the engine's to stop.
    engine->cancel();
    EXPECT_TRUE(await(newer, 10000).cancelled);
    // No "stub-grandchild" process is left after the second cancel.
    EXPECT_TRUE(waitUntil([] { return !processTableContains(QStringLiteral("stub-grandchild")); }, 5000));
}

TEST_F(StubDownloader, DetailsFailures)
{
    // Unparsable details output is reported as a parse error. The state message differs from the
    // error's text.
    use(QStringLiteral("details-garbage"));
    const auto garbage = await(engine->fetchDetails(link));
    ASSERT_TRUE(garbage.error);
    EXPECT_EQ(*garbage.error, DownloadError::parseError());
    EXPECT_EQ(garbage.errorText(), QStringLiteral("Failed to parse video info"));
    EXPECT_EQ(engine->state(), DownloadState::failed(QStringLiteral("Could not read video details")));

    use(QStringLiteral("details-fail"));
    const auto failed = await(engine->fetchDetails(link));
    ASSERT_TRUE(failed.error);
    // Here the error keeps the whole raw output, "ERROR: " prefix and newline included.
    const QString message = QStringLiteral("ERROR: [generic] Unsupported URL: https://example.com/\n");
    EXPECT_EQ(*failed.error, DownloadError::processError(message));
    EXPECT_EQ(engine->state(), DownloadState::failed(message));
}

// A lookup that reports yt-dlp or ffmpeg as absent makes a download fail at once. The engine then
// enters the failed state and makes no temporary folder.
TEST(DownloadEngine, RefusesWithoutItsProgramsOrWithASectionThatIsNotFinite)
{
    const struct {
        const char* name;
        bool hasYtDlp, hasFfmpeg;
        const char* missing;
    } cases[] = {{"no yt-dlp", false, true, "yt-dlp"}, {"no ffmpeg", true, false, "ffmpeg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int lookups = 0;
        DownloadEngine engine(DownloadEngine::Services{
            std::make_shared<RecordingClock>(), [&](BinaryManager::Binary binary) -> std::optional<QString> {
                ++lookups;
                const bool present = binary == BinaryManager::Binary::ytDlp ? c.hasYtDlp : c.hasFfmpeg;
                // A present program is given the path /bin/false.
                return present ? std::optional<QString>(QStringLiteral("/bin/false")) : std::nullopt;
            }});
        const auto outcome = await(engine.download(link, OutputFormat::mp4));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(*outcome.error, DownloadError::binaryNotFound(QString::fromLatin1(c.missing)));
        EXPECT_EQ(engine.state(), DownloadState::failed(QString::fromLatin1(c.missing) + QStringLiteral(" binary not found")));
        EXPECT_TRUE(engine.tempDir().isEmpty());
    }

    // A section with an infinite end or a NaN start is refused as a process error before any
    // folder is made, and the state stays idle rather than failed.
    DownloadEngine engine(DownloadEngine::Services{std::make_shared<RecordingClock>(), {}});
    SectionRequest endless(5, 10);
    endless.end = std::numeric_limits<double>::infinity();
    SectionRequest unknown(5, 10);
    unknown.start = std::numeric_limits<double>::quiet_NaN();
    for (const SectionRequest& section : {endless, unknown}) {
        const auto outcome = await(engine.download(link, OutputFormat::mp4, section));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind(), DownloadError::Kind::processError);
        EXPECT_TRUE(engine.tempDir().isEmpty());
        EXPECT_EQ(engine.state(), DownloadState::idle());
    }
}

} // namespace
