// Side work yields to the work the user waits for: its programs hold still
// (and are lowered) while urgent work runs, whether they started before or
// during it, with everything they start; work that can wait starts after.
#include "kit/Async.h"
#include "kit/ChildProcess.h"
#include "kit/WorkPriority.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>

#include <sys/resource.h>

namespace {

using TestSupport::waitFor;
using TestSupport::waitUntil;

// The niceness of a running process; nothing once it is gone.
std::optional<int> nicenessOf(qint64 pid)
{
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
    if (errno != 0)
        return std::nullopt;
    return value;
}

// A running process's state letter ('T' when stopped); nothing once it is gone.
std::optional<char> stateOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // The name in brackets may hold spaces; the state follows its end.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0 || end + 2 >= stat.size())
        return std::nullopt;
    return stat.at(end + 2);
}

bool heldStill(qint64 pid)
{
    return stateOf(pid) == 'T';
}

// The niceness a program not lowered runs at: a little below this test's own,
// unless the test itself already runs lower.
int startNiceness()
{
    return std::max(WorkPriority::programNiceness, ::getpriority(PRIO_PROCESS, 0));
}

// What `nice` (which prints its own niceness) says when the calling thread runs it.
int nicenessOfARun()
{
    return ChildProcess::run(QStringLiteral("nice"), {}).standardOutput.trimmed().toInt();
}

qint64 readId(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// A shell run by a worker of the given priority: it starts a sleeping child
// and writes both ids down.
struct Sleeper {
    QTemporaryDir dir;
    QFuture<void> run;
    qint64 shell = 0;
    qint64 child = 0;

    explicit Sleeper(ProcessPriority priority)
    {
        const QString folder = dir.path();
        run = Async::backgroundAtOnce([priority, folder] {
            const WorkPriority::Scope scope(priority);
            ChildProcess::run(QStringLiteral("sh"),
                              {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1/shell\"; sleep 30 & echo $! > \"$1/child\"; wait"),
                               QStringLiteral("sh"), folder},
                              60000);
        });
        waitUntil([&] {
            shell = readId(dir.filePath(QStringLiteral("shell")));
            child = readId(dir.filePath(QStringLiteral("child")));
            return shell > 0 && child > 0;
        });
    }
    ~Sleeper()
    {
        if (shell > 0)
            ::kill(-static_cast<pid_t>(shell), SIGKILL);
        waitFor(run, 10000);
    }
};

TEST(WorkPriority, SideProgramsHoldStillWithTheirChildrenOnlyWhileUrgentWorkRuns)
{
    // Started before any urgent work: running, not lowered, until urgent work begins.
    Sleeper side(ProcessPriority::side);
    Sleeper normal(ProcessPriority::normal);
    ASSERT_GT(side.child, 0);
    ASSERT_GT(normal.child, 0);
    EXPECT_EQ(nicenessOf(side.shell), startNiceness());
    EXPECT_FALSE(heldStill(side.shell));
    QFuture<int> startedDuring;
    {
        const WorkPriority::UrgentWork urgent;
        EXPECT_TRUE(WorkPriority::urgentRunning());
        EXPECT_TRUE(waitUntil([&] { return heldStill(side.shell) && heldStill(side.child); }, 5000));
        EXPECT_EQ(nicenessOf(side.shell), WorkPriority::sideNiceness);
        EXPECT_EQ(nicenessOf(side.child), WorkPriority::sideNiceness);
        EXPECT_FALSE(heldStill(normal.shell));
        EXPECT_FALSE(heldStill(normal.child));
        EXPECT_EQ(nicenessOf(normal.shell), startNiceness());
        EXPECT_EQ(nicenessOf(normal.child), startNiceness());

        // Asked for while it runs: started only once it ends.
        startedDuring = Async::backgroundAtOnce([] {
            const WorkPriority::Scope scope(ProcessPriority::side);
            return nicenessOfARun();
        });
        EXPECT_FALSE(waitFor(startedDuring, 1000));
    }
    EXPECT_FALSE(WorkPriority::urgentRunning());
    EXPECT_TRUE(waitUntil([&] { return !heldStill(side.shell) && !heldStill(side.child); }, 5000));
    ASSERT_TRUE(waitFor(startedDuring, 10000));
    EXPECT_EQ(startedDuring.result(), startNiceness()) << "it started after the urgent work, not lowered";
    // Once no urgent work runs, a side program starts as any other does.
    const WorkPriority::Scope scope(ProcessPriority::side);
    EXPECT_EQ(nicenessOfARun(), startNiceness());
}

TEST(WorkPriority, AHeldSideProgramsTimeLimitLeavesOutTheHoldAndACancelEndsItAtOnce)
{
    const auto sideRun = [](const QString& seconds, int limit, std::shared_ptr<std::atomic_bool> calledOff) {
        return Async::backgroundAtOnce([seconds, limit, calledOff] {
            const WorkPriority::Scope scope(ProcessPriority::side);
            return ChildProcess::run(QStringLiteral("sleep"), {seconds}, limit, {},
                                     [calledOff] { return calledOff->load(); });
        });
    };
    // Both running when the urgent work begins: 0.6 s of work under a 1 s
    // limit, held for longer than the limit; and one called off while held.
    auto never = std::make_shared<std::atomic_bool>(false);
    QFuture<ProcessResult> limited = sideRun(QStringLiteral("0.6"), 1000, never);
    auto calledOff = std::make_shared<std::atomic_bool>(false);
    QFuture<ProcessResult> held = sideRun(QStringLiteral("30"), 0, calledOff);
    QThread::msleep(200);
    std::optional<WorkPriority::UrgentWork> urgent(std::in_place);
    // Asked for while the urgent work runs, and called off before it could start.
    auto calledOffWaiting = std::make_shared<std::atomic_bool>(false);
    QFuture<ProcessResult> waiting = sideRun(QStringLiteral("30"), 0, calledOffWaiting);
    EXPECT_FALSE(waitFor(limited, 2000));

    QElapsedTimer clock;
    clock.start();
    *calledOff = true;
    *calledOffWaiting = true;
    ASSERT_TRUE(waitFor(held, 5000));
    ASSERT_TRUE(waitFor(waiting, 5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(held.result().cancelled);
    EXPECT_TRUE(waiting.result().cancelled);
    EXPECT_FALSE(limited.isFinished());

    urgent.reset();
    ASSERT_TRUE(waitFor(limited, 10000));
    EXPECT_FALSE(limited.result().timedOut);
    EXPECT_TRUE(limited.result().succeeded());
}

TEST(WorkPriority, WaitingForJobsLetsHeldSideProgramsGoOnMeanwhile)
{
    Sleeper waitedFor(ProcessPriority::side);
    ASSERT_GT(waitedFor.shell, 0);
    const WorkPriority::UrgentWork urgent;
    EXPECT_TRUE(waitUntil([&] { return heldStill(waitedFor.shell); }, 5000));
    {
        Async::Jobs jobs;
        jobs.track(Async::backgroundAtOnce([] {
            const WorkPriority::Scope scope(ProcessPriority::side);
            ChildProcess::run(QStringLiteral("sleep"), {QStringLiteral("0.3")});
        }));
        // Let the job's program start and be held before the wait begins.
        QThread::msleep(300);
        QElapsedTimer clock;
        clock.start();
        jobs.waitForAll();
        EXPECT_LT(clock.elapsed(), 5000);
    }
    // The wait over, side work holds still again while the urgent work runs.
    EXPECT_TRUE(waitUntil([&] { return heldStill(waitedFor.shell); }, 5000));
}

TEST(WorkPriority, AProgramRunForUrgentWorkMakesSideWorkYieldForItsRun)
{
    Sleeper side(ProcessPriority::side);
    ASSERT_GT(side.shell, 0);
    QFuture<ProcessResult> urgent = Async::backgroundAtOnce([] {
        const WorkPriority::Scope scope(ProcessPriority::urgent);
        return ChildProcess::run(QStringLiteral("sleep"), {QStringLiteral("1")});
    });
    EXPECT_TRUE(waitUntil([&] { return nicenessOf(side.shell) == WorkPriority::sideNiceness; }, 5000));
    ASSERT_TRUE(waitFor(urgent));
    EXPECT_FALSE(WorkPriority::urgentRunning());

    // A program that fails to start lets go too.
    const WorkPriority::Scope scope(ProcessPriority::urgent);
    EXPECT_TRUE(ChildProcess::run(QStringLiteral("/nonexistent/program"), {}).failedToStart);
    EXPECT_FALSE(WorkPriority::urgentRunning());
}

TEST(WorkPriority, WorkThatCanWaitStartsOnceTheLastUrgentWorkEnds)
{
    int ranAtOnce = 0;
    QObject context;
    WorkPriority::whenNoUrgentWork(&context, [&] { ++ranAtOnce; });
    EXPECT_EQ(ranAtOnce, 1) << "nothing urgent runs: at once";

    int ran = 0;
    int ranForGone = 0;
    auto first = std::make_unique<WorkPriority::UrgentWork>();
    auto second = std::make_unique<WorkPriority::UrgentWork>();
    WorkPriority::whenNoUrgentWork(&context, [&] { ++ran; });
    {
        QObject gone;
        WorkPriority::whenNoUrgentWork(&gone, [&] { ++ranForGone; });
    }
    // Urgent work may end on a worker thread.
    QFuture<void> ended = Async::backgroundAtOnce([&first] { first.reset(); });
    ASSERT_TRUE(waitFor(ended));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0) << "one urgent piece still runs";
    second.reset();
    EXPECT_TRUE(waitUntil([&] { return ran == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranForGone, 0);
}

} // namespace
