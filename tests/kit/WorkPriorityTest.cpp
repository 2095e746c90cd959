// Side work yields to the work the user waits for: its programs are lowered
// while urgent work runs, whether they started before or during it, with
// everything they start; work that can wait starts after.
#include "kit/Async.h"
#include "kit/ChildProcess.h"
#include "kit/WorkPriority.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        run = Async::background([priority, folder] {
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

TEST(WorkPriority, SideProgramsAreLoweredWithTheirChildrenOnlyWhileUrgentWorkRuns)
{
    // Started before any urgent work: full priority until urgent work begins.
    Sleeper side(ProcessPriority::side);
    Sleeper normal(ProcessPriority::normal);
    ASSERT_GT(side.child, 0);
    ASSERT_GT(normal.child, 0);
    EXPECT_EQ(nicenessOf(side.shell), 0);
    {
        const WorkPriority::UrgentWork urgent;
        EXPECT_TRUE(WorkPriority::urgentRunning());
        EXPECT_EQ(nicenessOf(side.shell), WorkPriority::sideNiceness);
        EXPECT_EQ(nicenessOf(side.child), WorkPriority::sideNiceness);
        EXPECT_EQ(nicenessOf(normal.shell), 0);
        EXPECT_EQ(nicenessOf(normal.child), 0);

        // Started while it runs: lowered from the start.
        const WorkPriority::Scope scope(ProcessPriority::side);
        EXPECT_EQ(nicenessOfARun(), WorkPriority::sideNiceness);
    }
    EXPECT_FALSE(WorkPriority::urgentRunning());
    // Once no urgent work runs, a side program starts at full priority.
    const WorkPriority::Scope scope(ProcessPriority::side);
    EXPECT_EQ(nicenessOfARun(), 0);
}

TEST(WorkPriority, AProgramRunForUrgentWorkMakesSideWorkYieldForItsRun)
{
    Sleeper side(ProcessPriority::side);
    ASSERT_GT(side.shell, 0);
    QFuture<ProcessResult> urgent = Async::background([] {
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
    QFuture<void> ended = Async::background([&first] { first.reset(); });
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
