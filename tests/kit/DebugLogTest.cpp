/*
 * Tests the debug log in several ways. A separate LogProbeTool run under a temporary HOME shows
 * where the log file is made, the exact line layout, the copy sent to standard error, and
 * appending across runs. Threads in this process check that lines never interleave, and
 * debugLogLine is checked for its format.
 */
#include "core/log/DebugLog.h"

#include "TestSupport.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

ProcessResult runProbe(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // Without XDG_STATE_HOME, the state folder is derived from HOME, so the log lands under the
    // temporary home.
    env.remove(QStringLiteral("XDG_STATE_HOME"));
    return ChildProcess::run(TestSupport::toolPath(QStringLiteral("LogProbeTool")), {}, 30000, env);
}

TEST(DebugLog, FreshHomeGetsTheFolderTheFileAndExactLines)
{
    QTemporaryDir home;
    const ProcessResult result = runProbe(home.path());
    ASSERT_TRUE(result.succeeded());
    const QString logPath = home.path() + QStringLiteral("/.local/state/Trimora/trimora.log");
    EXPECT_EQ(QString::fromUtf8(result.standardOutput).trimmed(), logPath);

    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // Timestamps are matched by shape only, in UTC with a trailing Z. A message that holds a
    // newline is written as is, so the second entry spans two lines.
    const QRegularExpression expected(QStringLiteral(
        "^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\] \\[Trimora\\] LogProbeTool\\.cpp:9 - Snapkeel launched\\n"
        "\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\] \\[Trimora\\] Entry\\.cpp:11 - second\\nline\\n$"));
    EXPECT_TRUE(expected.match(content).hasMatch()) << content.toStdString();
    // Standard error receives the same lines.
    EXPECT_EQ(QString::fromUtf8(result.standardError), content);

    // A second run appends, never replaces.
    ASSERT_TRUE(runProbe(home.path()).succeeded());
    // Reopening the file restarts the read at the beginning, so the second run's lines are
    // included.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QStringLiteral("Snapkeel launched")), 2);
}

TEST(DebugLog, UnwritableFolderStillReachesStandardError)
{
    QTemporaryDir home;
    // A file where the state folder should be: the log folder can't be made.
    QDir(home.path()).mkpath(QStringLiteral(".local"));
    QFile blocker(home.path() + QStringLiteral("/.local/state"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The probe still succeeds, and its lines still reach standard error, although no log file can
    // be made.
    const ProcessResult result = runProbe(home.path());
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardError.contains("Snapkeel launched"));
}

TEST(DebugLog, LinesFromManyThreadsNeverInterleave)
{
    constexpr int threads = 8;
    constexpr int perThread = 50;
    // The pid in the marker keeps this run's lines apart from earlier runs appended to the same
    // file.
    const QString marker = QStringLiteral("interleave-%1").arg(QCoreApplication::applicationPid());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &marker] {
            for (int i = 0; i < perThread; ++i)
                debugLog(marker + QStringLiteral(" thread %1 line %2 ").arg(t).arg(i) + QString(200, QLatin1Char('x')));
        });
    for (std::thread& worker : workers)
        worker.join();

    QFile file(debugLogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int seen = 0;
    // Each marker line must be one whole entry ending in exactly 200 x's, so a mixed line fails
    // the pattern.
    const QRegularExpression whole(QStringLiteral("^\\[[^]]+\\] \\[Trimora\\] DebugLogTest\\.cpp:\\d+ - ") + marker
                                   + QStringLiteral(" thread \\d line \\d+ x{200}$"));
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.contains(marker.toUtf8()))
            continue;
        ++seen;
        EXPECT_TRUE(whole.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
    }
    // 8 threads × 50 lines gives 400 lines, none of them lost.
    EXPECT_EQ(seen, threads * perThread);
}

TEST(DebugLog, LineFormat)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // The source path is cut to its file name, and the time is printed in UTC with a trailing Z.
    EXPECT_EQ(debugLogLine(QStringLiteral("Snapkeel launched"), QStringLiteral("Trimora"), "/a/b/main.cpp", 11, when),
              QByteArray("[2026-01-02T03:04:05Z] [Trimora] main.cpp:11 - Snapkeel launched\n"));
}

} // namespace
