/*
 * Exercises ChildProcess with small shell scripts and standard tools, covering both the
 * asynchronous start(), which returns a QFuture<ProcessResult> and signals each output line, and
 * the blocking static run(). The cases cover lines split across writes, exit codes, argument
 * passing without a shell, failure to start, cancel and timeout, a child outliving its starter,
 * and standard input. Liveness is checked with kill(pid, 0), and in one test by reading /proc,
 * which is Linux-specific.
 */
#include "kit/ChildProcess.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using TestSupport::waitFor;
using TestSupport::waitUntil;

// Signal 0 sends nothing and only reports whether the pid can be signalled. A zombie still counts
// as alive here, hence processRunning below.
bool processAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The body follows a sh interpreter line, and the returned path is used as the program to start.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    TestSupport::writeExecutable(path, "#!/bin/sh\n" + body);
    return path;
}

TEST(ChildProcess, HandsOverWholeLinesAndTheExitCode)
{
    QTemporaryDir dir;
    // Output written in pieces, with a line split across writes.
    const QString script = writeScript(dir, QStringLiteral("talk.sh"),
                                       "printf 'one\\ntw'; sleep 0.2; printf 'o\\nthree'; printf 'err\\n' >&2; exit 3\n");
    ChildProcess process(script, {});
    QList<QByteArray> lines;
    QList<QByteArray> errors;
    QObject::connect(&process, &ChildProcess::standardOutputLine, [&](const QByteArray& line) { lines << line; });
    QObject::connect(&process, &ChildProcess::standardErrorLine, [&](const QByteArray& line) { errors << line; });
    QFuture<ProcessResult> future = process.start();
    ASSERT_TRUE(waitFor(future));
    const ProcessResult result = future.result();
    EXPECT_EQ(lines, (QList<QByteArray>{"one", "two", "three"}));
    EXPECT_EQ(errors, (QList<QByteArray>{"err"}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    // standardOutput holds the raw bytes: the inner newlines are kept and no trailing one is
    // added.
    EXPECT_EQ(result.standardOutput, QByteArray("one\ntwo\nthree"));
}

TEST(ChildProcess, ArgumentsAreNeverReadByAShell)
{
    // printf repeats its format for each argument. The shell text comes back literally, so no
    // shell expanded or split it.
    const ProcessResult result = ChildProcess::run(QStringLiteral("printf"), {QStringLiteral("%s|"), QStringLiteral("$(echo hi); rm -rf x"), QStringLiteral("a b")});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("$(echo hi); rm -rf x|a b|"));
}

TEST(ChildProcess, MissingProgramFailsToStart)
{
    ChildProcess process(QStringLiteral("/nonexistent/program"), {});
    QFuture<ProcessResult> future = process.start();
    ASSERT_TRUE(waitFor(future));
    EXPECT_TRUE(future.result().failedToStart);
    // The blocking run reports the same start failure.
    EXPECT_TRUE(ChildProcess::run(QStringLiteral("/nonexistent/program"), {}).failedToStart);
}

TEST(ChildProcess, CancelEndsTheWholeProcessGroup)
{
    QTemporaryDir dir;
    const QString pidFile = dir.path() + QStringLiteral("/grandchild.pid");
    // The child starts a grandchild that ignores nothing and sleeps, then waits.
    const QString script = writeScript(
        dir, QStringLiteral("parent.sh"),
        QStringLiteral("sleep 600 &\necho $! > '%1'\nwait\n").arg(pidFile).toUtf8());
    ChildProcess process(script, {});
    QFuture<ProcessResult> future = process.start();
    // A non-empty pid file means the grandchild has started.
    ASSERT_TRUE(waitUntil([&] { return QFile(pidFile).size() > 0; }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 grandchild = file.readAll().trimmed().toLongLong();
    ASSERT_TRUE(processAlive(grandchild));

    // The cancel must also end the grandchild, which would otherwise sleep for 600 seconds.
    process.cancel();
    ASSERT_TRUE(waitFor(future, 10000));
    EXPECT_TRUE(future.result().cancelled);
    EXPECT_FALSE(future.result().succeeded());
    EXPECT_TRUE(waitUntil([&] { return !processAlive(grandchild); }, 5000)) << "grandchild survived";
}

// Alive and not merely a zombie waiting to be reaped.
bool processRunning(qint64 pid)
{
    // In /proc/<pid>/stat, the state letter sits two bytes after the closing parenthesis of the
    // command name, and 'Z' marks a zombie. The last ')' is used because the name itself may
    // contain one.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A non-positive pid, or a pid without a /proc entry, counts as not running.
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

TEST(ChildProcess, AChildEndsWhenTheProgramThatStartedItIsKilled)
{
    QProcess starter;
    // ChildStarterTool prints the pid of a child it starts as its first line.
    starter.start(TestSupport::toolPath(QStringLiteral("ChildStarterTool")), {});
    ASSERT_TRUE(starter.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return starter.canReadLine(); }, 10000));
    const qint64 child = starter.readLine().trimmed().toLongLong();
    ASSERT_TRUE(waitUntil([&] { return processRunning(child); }, 5000));

    ::kill(static_cast<pid_t>(starter.processId()), SIGKILL);
    ASSERT_TRUE(starter.waitForFinished(5000));
    const bool ended = waitUntil([&] { return !processRunning(child); }, 5000);
    // A surviving child is killed here so it does not outlive the test run.
    if (!ended)
        ::kill(static_cast<pid_t>(child), SIGKILL);
    EXPECT_TRUE(ended) << "the child outlived the program that started it";
}

TEST(ChildProcess, TimeLimitEndsAHangingProgram)
{
    ChildProcess process(QStringLiteral("sleep"), {QStringLiteral("600")});
    // A 300 ms limit. Both the asynchronous path and run's third argument must report timedOut.
    process.setTimeout(300);
    QFuture<ProcessResult> future = process.start();
    ASSERT_TRUE(waitFor(future, 10000));
    EXPECT_TRUE(future.result().timedOut);

    const ProcessResult blocking = ChildProcess::run(QStringLiteral("sleep"), {QStringLiteral("600")}, 300);
    EXPECT_TRUE(blocking.timedOut);
}

TEST(ChildProcess, StandardInputIsWrittenAndClosed)
{
    ChildProcess process(QStringLiteral("cat"), {});
    // cat echoes its input, so getting the bytes back shows they were written. cat ends only once
    // its input is closed.
    process.setStandardInput("piped bytes");
    QFuture<ProcessResult> future = process.start();
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(future.result().standardOutput, QByteArray("piped bytes"));
}

} // namespace
