// The ffmpeg runner with fake ffmpeg programs: the failures, crashes, hangs
// and split output that real ffmpeg cannot be made to show on demand.
#include "export/ExportEngine.h"

#include "ExportTestSupport.h"
#include "TestSupport.h"
#include "core/export/ExportError.h"
#include "core/log/DebugLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ExportTestSupport::PhaseRecorder;
using ExportTestSupport::writeFakeFfmpeg;
using TestSupport::waitFor;
using TestSupport::waitUntil;

// The error a finished future carries, or null.
template <typename T> std::exception_ptr errorOf(QFuture<T> future)
{
    // A clean return from the wait means the future finished without an error; any exception the
    // future was finished with surfaces here instead, and is handed back so the caller can rethrow
    // it and check its type.
    try {
        future.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Runs the engine with a fake ffmpeg of the given body and waits for the end.
struct FakeRun {
    // The members are built in this order on purpose: program is written into dir's path, the
    // engine's locator reads program through this, and the recorder subscribes to the already
    // built engine. Destruction runs the other way, so the recorder goes before the engine and the
    // script's folder goes last.
    QTemporaryDir dir;
    QString program;
    ExportEngine engine;
    PhaseRecorder recorder{engine};

    // The engine asks this locator for ffmpeg's path, and it answers with the fake script. The
    // body is the shell text that writeFakeFfmpeg puts into that script.
    explicit FakeRun(const QByteArray& body)
        : program(writeFakeFfmpeg(dir.path(), body)), engine([this] { return std::optional<QString>(program); })
    {
    }
};

TEST(ExportRunner, WithoutFfmpegTheJobFails)
{
    // An empty optional from the locator is how the engine learns that no ffmpeg was found.
    ExportEngine engine([] { return std::optional<QString>(); });
    // The second argument is the total duration in seconds that progress is measured against. The
    // other tests show this: 2.5 s of output against 10 gives 0.25.
    const ExportEngine::Job job = engine.run({QStringLiteral("-y"), QStringLiteral("out.mp4")}, 10);
    QFuture<QString> run = job->result();
    ASSERT_TRUE(waitFor(run));
    try {
        std::rethrow_exception(errorOf(run));
    } catch (const ExportError& error) {
        EXPECT_EQ(error.kind(), ExportError::Kind::ffmpegNotFound);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("ffmpeg not found"));
    }
    // The job keeps its failed phase with the message, while the engine itself goes back to idle
    // at once.
    EXPECT_EQ(job->phase(), ExportPhase::failed(QStringLiteral("ffmpeg not found")));
    EXPECT_EQ(engine.phase(), ExportPhase::idle());
    EXPECT_FALSE(engine.isBusy());
}

TEST(ExportRunner, PassesProgressArgumentsAndLogsTheCommand)
{
    // The fake writes each argument on its own line to args.txt beside itself, so the test sees
    // the exact argument list, with the space in the name kept.
    FakeRun fake("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    const ExportEngine::Job job = fake.engine.run({QStringLiteral("-y"), QStringLiteral("out file.mp4")}, 10);
    QFuture<QString> run = job->result();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(errorOf(run), nullptr);
    QFile args(fake.dir.filePath(QStringLiteral("args.txt")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The caller's arguments come first and unchanged. The runner then appends the options that
    // send progress to standard output and keep only errors on standard error.
    EXPECT_EQ(args.readAll(), QByteArray("-y\nout file.mp4\n-progress\npipe:1\n-nostats\n-loglevel\nerror\n"));

    QFile log(debugLogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The command is logged with the caller's arguments only; the appended progress options never
    // reach the log.
    EXPECT_TRUE(text.contains("ffmpeg -y out file.mp4\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("pipe:1"));

    // With no progress line the job goes straight from 0 to its file, and
    // the engine comes free.
    EXPECT_EQ(fake.recorder.phases,
              (QList<ExportPhase>{ExportPhase::preparing(), ExportPhase::running(0), ExportPhase::idle()}));
    // The done phase carries the output file, which here is the last argument the caller gave.
    EXPECT_EQ(job->phase(), ExportPhase::done(QStringLiteral("out file.mp4")));
    EXPECT_EQ(fake.engine.currentProcess(), nullptr);
}

TEST(ExportRunner, ProgressLinesSplitAcrossReadsStillCount)
{
    // The progress line arrives in two pieces with a pause between them.
    FakeRun fake("printf 'frame=1\\nout_time_u'; sleep 0.3; printf 's=2500000\\nout_time=00:00:02.5\\n'\n"
                 "sleep 0.3; printf 'out_time_ms=12000000\\nout_time_us=N/A\\nprogress=end\\n'\n");
    QFuture<QString> run = fake.engine.run({QStringLiteral("out.mp4")}, 10)->result();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(errorOf(run), nullptr);
    // "out_time_u" and "s=2500000" only count once the two reads are joined into one line: 2.5 s
    // of 10 s gives 0.25. The second burst then brings progress to 1.0, and the line with N/A adds
    // no phase of its own.
    EXPECT_EQ(fake.recorder.phases,
              (QList<ExportPhase>{ExportPhase::preparing(), ExportPhase::running(0), ExportPhase::running(0.25),
                                  ExportPhase::running(1.0), ExportPhase::idle()}));
}

TEST(ExportRunner, ZeroTotalDurationAppliesNoProgress)
{
    FakeRun fake("printf 'out_time_us=2500000\\n'\n");
    // With a total of 0 there is nothing to divide by, so the 2.5 s reported adds no running
    // phase.
    QFuture<QString> run = fake.engine.run({QStringLiteral("out.mp4")}, 0)->result();
    ASSERT_TRUE(waitFor(run));
    EXPECT_EQ(fake.recorder.phases,
              (QList<ExportPhase>{ExportPhase::preparing(), ExportPhase::running(0), ExportPhase::idle()}));
}

// name labels the case in test output, body is the fake's script, and message is the error text
// the job must report.
struct FailureCase {
    const char* name;
    const char* body;
    const char* message;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ExportRunnerFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExportRunnerFailures, ReportTheErrorText)
{
    const FailureCase c = GetParam();
    FakeRun fake(c.body);
    const ExportEngine::Job job = fake.engine.run({QStringLiteral("out.mp4")}, 10);
    QFuture<QString> run = job->result();
    ASSERT_TRUE(waitFor(run));
    try {
        std::rethrow_exception(errorOf(run));
    } catch (const ExportError& error) {
        EXPECT_EQ(error.kind(), ExportError::Kind::ffmpegFailed);
        EXPECT_EQ(error.errorDescription().toStdString(), c.message);
    }
    EXPECT_EQ(job->phase(), ExportPhase::failed(QString::fromUtf8(c.message)));
    EXPECT_EQ(fake.engine.phase(), ExportPhase::idle());
    EXPECT_EQ(fake.engine.currentProcess(), nullptr);
}

// Text on standard error becomes the message, with the trailing newline dropped and inner newlines
// kept. With no text, or text that is not valid UTF-8, the message falls back to the exit code. A
// fake that kills itself with SIGSEGV after some progress is reported with code 11, the signal's
// number.
INSTANTIATE_TEST_SUITE_P(
    Fake, ExportRunnerFailures,
    ::testing::Values(
        FailureCase{"error line", "echo 'out.mp4: Invalid argument' >&2; exit 1\n", "out.mp4: Invalid argument"},
        FailureCase{"silent", "exit 1\n", "ffmpeg exited with code 1"},
        FailureCase{"two lines", "printf 'first\\nsecond\\n' >&2; exit 3\n", "first\nsecond"},
        FailureCase{"not UTF-8", "printf 'bad \\377\\n' >&2; exit 2\n", "ffmpeg exited with code 2"},
        FailureCase{"crash mid-run", "printf 'out_time_us=1000000\\n'; kill -SEGV $$\n", "ffmpeg exited with code 11"}));

TEST(ExportRunner, ProgramThatCannotStartFails)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("ffmpeg"));
    // A script whose interpreter does not exist cannot be started at all. This path fails before
    // any exit code exists, and its message starts with "Could not start ffmpeg".
    ASSERT_TRUE(TestSupport::writeExecutable(program, "#!/nonexistent/interpreter\n"));
    ExportEngine engine([program] { return std::optional<QString>(program); });
    const ExportEngine::Job job = engine.run({QStringLiteral("out.mp4")}, 10);
    QFuture<QString> run = job->result();
    ASSERT_TRUE(waitFor(run));
    EXPECT_NE(errorOf(run), nullptr);
    EXPECT_EQ(job->phase().kind(), ExportPhase::Kind::failed);
    EXPECT_TRUE(job->message().startsWith(QStringLiteral("Could not start ffmpeg")));
}

TEST(ExportRunner, CancelEndsAHangingRunWithoutAnError)
{
    // ffmpeg's own way: a message on standard error and status 255 when stopped.
    FakeRun fake("trap 'echo \"Exiting normally, received signal 15.\" >&2; exit 255' TERM\n"
                 "printf 'out_time_us=1000000\\n'\nsleep 6007 &\nwait\n");
    const ExportEngine::Job job = fake.engine.run({QStringLiteral("out.mp4")}, 10);
    QFuture<QString> run = job->result();
    // The fake reports 1 s of 10, so running(0.1) shows that the process is up and its output has
    // been read.
    ASSERT_TRUE(waitUntil([&] { return fake.engine.phase() == ExportPhase::running(0.1); }));
    ASSERT_NE(fake.engine.currentProcess(), nullptr);
    // cancel changes the job's state and frees the engine before it returns, without waiting for
    // the process to end.
    job->cancel();
    // Cancelled at once, and the engine free for the next export.
    EXPECT_EQ(job->state(), ExportJob::State::cancelled);
    EXPECT_FALSE(fake.engine.isBusy());
    ASSERT_TRUE(waitFor(run));
    try {
        std::rethrow_exception(errorOf(run));
    } catch (const CancelledError&) {
    }
    EXPECT_EQ(fake.engine.phase(), ExportPhase::idle());
    for (const ExportPhase& phase : fake.recorder.phases)
        EXPECT_NE(phase.kind(), ExportPhase::Kind::failed);
    // Nothing of its process group is left, not even what it started.
    EXPECT_TRUE(waitUntil([&] { return !TestSupport::processTableContains(fake.program); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !TestSupport::processTableContains(QStringLiteral("sleep 6007")); }, 5000));
}

TEST(ExportRunner, CancelRightAfterTheStartStillStops)
{
    FakeRun fake("sleep 600\n");
    const ExportEngine::Job job = fake.engine.run({QStringLiteral("out.mp4")}, 10);
    // The engine's cancel reaches the job it is running, even before the fake has started.
    fake.engine.cancel(); // the engine's running job, before the program has even come up
    // The timeout is longer than the default, since the process may still be coming up when it is
    // stopped.
    ASSERT_TRUE(waitFor(job->result(), 10000));
    EXPECT_NE(errorOf(job->result()), nullptr);
    EXPECT_EQ(job->state(), ExportJob::State::cancelled);
    EXPECT_EQ(fake.engine.phase(), ExportPhase::idle());
    EXPECT_TRUE(waitUntil([&] { return !TestSupport::processTableContains(fake.program); }, 5000));
}

TEST(ExportRunner, OneJobAtATime)
{
    FakeRun fake("sleep 600\n");
    const ExportEngine::Job first = fake.engine.run({QStringLiteral("out.mp4")}, 10);
    const ExportEngine::Job second = fake.engine.run({QStringLiteral("other.mp4")}, 10);
    // A second run while one is busy fails at once with this message, and the first job goes on
    // untouched.
    EXPECT_EQ(second->phase(), ExportPhase::failed(QStringLiteral("Another export is running.")));
    EXPECT_EQ(first->state(), ExportJob::State::running);
    first->cancel();
    // Cancelling the first job frees the engine at once, so the next run starts straight away.
    const ExportEngine::Job third = fake.engine.run({QStringLiteral("third.mp4")}, 10);
    EXPECT_EQ(third->state(), ExportJob::State::running);
    // Cancelled so that no fake "sleep 600" keeps running after the test.
    third->cancel();
}

} // namespace
