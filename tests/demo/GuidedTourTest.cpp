// The guided tour's frame: how it ends early, how a step's logged failure
// is found, and that a failed tour never quits the program.
#include "DemoProgram.h"
#include "TestSupport.h"
#include "demo/DemoRun.h"
#include "demo/GuidedTour.h"
#include "demo/GuidedTourParts.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "core/log/DebugLog.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DemoProgram::readAll;

TEST(GuidedTourTest, AFileThatCannotBeAdoptedEndsTheTourBeforeAnyWindow)
{
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("prefs.json")));
    AppCoordinator coordinator(&preferences, dir.filePath(QStringLiteral("library")));
    const QString missing = dir.filePath(QStringLiteral("gone.mp4"));
    // The files variable joins two paths with a colon: a two-second audio-only clip, then a path
    // inside the temporary folder that is never written, so the second adoption must fail after
    // the first has succeeded.
    DemoRun run(&coordinator, dir.path(),
                DemoEnvironment({{QStringLiteral("TRIMORA_DEMO_FILES"),
                                  TestSupport::audioOnly(2) + QLatin1Char(':') + missing}}));
    // Left empty until onEnded is called; the wait below polls for a value, and the value is the
    // tour's verdict.
    std::optional<bool> ended;
    run.onEnded = [&ended](bool ok) { ended = ok; };
    // Taking the log's size before the start lets logSince look only at what this run writes, not
    // at earlier tests' lines in the same debug log.
    const qint64 logStart = TestSupport::logSize();
    run.start([](DemoRun& tour) -> QFuture<void> { return DemoDriver::tour(tour); }, QStringLiteral("guided tour"));
    // ASSERT stops the test if the tour never ends within twenty seconds, since dereferencing
    // ended below would otherwise read an empty optional.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ended.has_value(); }, 20000));

    EXPECT_FALSE(*ended);
    const QString done = readAll(dir.filePath(QStringLiteral("done.txt")));
    ASSERT_TRUE(done.startsWith(QStringLiteral("failed: "))) << done.toStdString();
    // mid(8) drops the eight characters of "failed: ", so the reason in done.txt must also appear
    // in the log right after "[demo] FAILED: ".
    EXPECT_TRUE(TestSupport::logSince(logStart).contains(QStringLiteral("[demo] FAILED: ") + done.mid(8)));
    // The file adopted before the failing one stays; no window was opened.
    EXPECT_EQ(coordinator.library()->clips().size(), 1);
    EXPECT_FALSE(coordinator.hasWorkingWindow());
}

// A real export is started first; the engine-free wait must not resolve until it has finished, and
// must resolve at once when nothing runs.
TEST(GuidedTourTest, TheTourGoesOnOnlyOnceTheEngineIsFree)
{
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("prefs.json")));
    AppCoordinator coordinator(&preferences, dir.filePath(QStringLiteral("library")));
    // The engine belongs to the coordinator, so the tour and this test see the same busy state.
    ExportEngine* engine = coordinator.exporter();
    DemoRun run(&coordinator, dir.path(), DemoEnvironment());

    // An export that takes a second and a half of real time.
    const ExportEngine::Job exporting = engine->run({QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                 QStringLiteral("-i"), QStringLiteral("color=c=black:s=16x16:r=10:d=1.5"),
                                                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                                                1.5);
    // Called while the export is still running, so this future stays pending until the job ends.
    const QFuture<void> waited = GuidedTour::engineFree(run, QStringLiteral("a test"));
    ASSERT_TRUE(TestSupport::waitFor(waited, 20000));
    // Had the wait resolved early, the job would not yet be in the done state here.
    EXPECT_EQ(exporting->state(), ExportJob::State::done);
    EXPECT_EQ(engine->currentProcess(), nullptr);

    // A job that ended holds nothing up: nobody has to reset the engine.
    EXPECT_FALSE(engine->isBusy());
    // With the engine idle, a second wait has to resolve within one second.
    const QFuture<void> again = GuidedTour::engineFree(run, QStringLiteral("a test"));
    EXPECT_TRUE(TestSupport::waitFor(again, 1000));
}

TEST(GuidedTourTest, OnlyTheToursOwnStepsFailuresFailItsEnd)
{
    // Lines that only look like failures: another program's demo run writing
    // to the same debug log, and a caption cue in capitals.
    const auto othersWrite = [] {
        // Appends straight to the debug log file, as another process would, with lines formatted
        // by debugLogLine under another source file, so they look like ordinary entries.
        QFile log(debugLogFilePath());
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write(debugLogLine(QStringLiteral("[demo] looks: FAILED Downloaded file not found"),
                               QStringLiteral("Trimora"), "LooksScenario.cpp", 40, QDateTime::currentDateTime()));
        log.write(debugLogLine(QStringLiteral("[demo] section download did not finish: nil"),
                               QStringLiteral("Trimora"), "SectionPickingStep.cpp", 227, QDateTime::currentDateTime()));
        log.close();
        // Written through this program's own debugLog, with failure words inside caption text;
        // finish must not count it either.
        debugLog(QStringLiteral("[demo] captions: 1 cues at 1280x720: [0.00-1.20] IT FAILED AND DID NOT FINISH"));
    };
    // Each case pairs an optional failure the step reports with the exact done.txt text the tour
    // must write.
    const struct {
        const char* name;
        QString stepFailure; // none when empty
        QString done;
    } cases[] = {
        {"others' lines only", QString(), QStringLiteral("ok")},
        {"a step's own failure", QStringLiteral("sequence shape: export FAILED no space left"),
         QStringLiteral("failed: a step reported a failure: sequence shape: export FAILED no space left")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("prefs.json")));
        AppCoordinator coordinator(&preferences, dir.filePath(QStringLiteral("library")));
        DemoRun run(&coordinator, dir.path(), DemoEnvironment());
        std::optional<bool> ended;
        run.onEnded = [&ended](bool ok) { ended = ok; };
        const qint64 logStart = TestSupport::logSize();
        // Copied out of the case so the tour body captures its own string by value.
        const QString stepFailure = c.stepFailure;
        run.start(
            [&othersWrite, stepFailure](DemoRun& tour) -> QFuture<void> {
                // The decoy lines are written inside the tour, after logStart and after the run
                // has begun, so they fall within whatever the tour searches.
                othersWrite();
                // Only the second case reports a failure; finish must then write "failed: a step
                // reported a failure: " followed by the message.
                if (!stepFailure.isEmpty())
                    tour.stepFailed(stepFailure);
                return GuidedTour::finish(tour);
            },
            QStringLiteral("guided tour"));
        // Each case waits for its own onEnded before comparing done.txt.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return ended.has_value(); }, 20000));
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("done.txt"))), c.done);
        if (!stepFailure.isEmpty()) {
            // The step's message is logged behind the "[demo] " prefix.
            EXPECT_TRUE(TestSupport::logSince(logStart).contains(QStringLiteral("[demo] ") + stepFailure));
        }
    }
}

// The real program is started with QProcess on the offscreen platform, with a demo folder and the
// quit switch set; the tour must fail with "Downloaded file not found" and the process must still
// be running afterwards.
TEST(GuidedTourTest, AFailedTourLeavesTheProgramRunningEvenWhenAskedToQuit)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TRIMORA_DEMO_DIR"), folder);
    environment.insert(QStringLiteral("TRIMORA_DEMO_QUIT"), QStringLiteral("1"));
    // Removed so values from the shell that runs the tests cannot reach the program.
    environment.remove(QStringLiteral("TRIMORA_DEMO_FILES"));
    environment.remove(QStringLiteral("TRIMORA_LIBRARY_DIR"));
    program.setProcessEnvironment(environment);
    program.start(DemoProgram::path(), {});
    const QString done = folder + QStringLiteral("/done.txt");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(done); }, 20000));
    EXPECT_EQ(readAll(done), QStringLiteral("failed: Downloaded file not found"));
    // waitForFinished returns false when the process is still running after 1500 ms, which is what
    // shows the quit switch was not obeyed after a failure.
    EXPECT_FALSE(program.waitForFinished(1500));
    // Ends the child so it does not outlive the test.
    program.terminate();
    program.waitForFinished(5000);
}

} // namespace
