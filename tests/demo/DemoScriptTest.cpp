// The real program in demo mode, started the way CI starts it.
#include "DemoProgram.h"
#include "DemoScript.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using DemoProgram::readAll;

// The script's environment for a headless run of the program.
QProcessEnvironment scriptEnvironment(int timeoutSeconds)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNAPKEEL"), DemoProgram::path());
    environment.insert(QStringLiteral("DEMO_TIMEOUT"), QString::number(timeoutSeconds));
    environment.insert(QStringLiteral("DEMO_PLATFORM"), QStringLiteral("offscreen"));
    // The program's path, the script's timeout and the offscreen platform reach the script through
    // these variables; the two removed ones keep library or demo-file settings from the calling
    // shell out of the run.
    environment.remove(QStringLiteral("TRIMORA_LIBRARY_DIR"));
    environment.remove(QStringLiteral("TRIMORA_DEMO_FILES"));
    return environment;
}

TEST(DemoScriptTest, AHeadlessRunEndsWithDoneAndSaysWhereTheOutputsAre)
{
    QTemporaryDir dir;
    // The space in the folder name makes the script pass on a path that needs quoting.
    const QString folder = dir.filePath(QStringLiteral("demo out"));
    // The script's own 60 s limit is below the 90 s the test waits, so the script is expected to
    // end by itself and waitForEnd to return true without ending the group.
    DemoScript script(scriptEnvironment(60));
    script.start(folder);
    ASSERT_TRUE(script.waitForEnd(90));
    const QString output = script.output();
    // No demo files: the tour has nothing to show, so the run must end failed, never "ok".
    EXPECT_NE(script.exitCode(), 0);
    // With no files given, done.txt records the failure reason rather than "ok".
    EXPECT_EQ(readAll(folder + QStringLiteral("/done.txt")), QStringLiteral("failed: Downloaded file not found"));
    EXPECT_TRUE(output.contains(QStringLiteral("demo outputs: ") + folder)) << output.toStdString();
    const QString log = readAll(folder + QStringLiteral("/demo.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] FAILED: Downloaded file not found")));
    // The program was stopped.
    EXPECT_FALSE(log.contains(QStringLiteral("snapkeel: cannot create")));
}

TEST(DemoScriptTest, EndingTheScriptFromOutsideLeavesNoProgramRunning)
{
    // Ended alone it ends what it started (its trap); when the test stops
    // waiting, the test ends its whole group.
    const struct {
        const char* name;
        bool alone;
    } cases[] = {{"the script alone is asked to end", true}, {"the test stops waiting", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("demo out"));
        // A 300 s limit keeps the script from timing out during a case, and TRIMORA_DEMO_FILES is
        // set so the tour has media to open.
        QProcessEnvironment environment = scriptEnvironment(300);
        environment.insert(QStringLiteral("TRIMORA_DEMO_FILES"), TestSupport::audioOnly(2));
        DemoScript script(environment);
        script.start(folder);
        // The tour is under way in the program.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return readAll(folder + QStringLiteral("/demo.log")).contains(QStringLiteral("[demo] running the guided tour")); },
            30000));
        // At least two live processes in the group before stopping it, so the later empty-group
        // check shows that something was actually ended.
        ASSERT_GE(DemoScript::runningInGroup(script.processId()).size(), 2) << "the script and the program";
        if (c.alone) {
            ::kill(static_cast<pid_t>(script.processId()), SIGTERM);
            EXPECT_TRUE(script.waitForEnd(30));
            // 143 is 128 + 15, the shell's code for ending on SIGTERM.
            EXPECT_EQ(script.exitCode(), 143);
        } else {
            // One second is too short for the tour, so waitForEnd ends the group itself and
            // returns false.
            EXPECT_FALSE(script.waitForEnd(1));
        }
        // Members may take a moment to exit after the script is reaped, so the group is polled for
        // up to 5 s.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return DemoScript::runningInGroup(script.processId()).isEmpty(); }, 5000))
            << DemoScript::runningInGroup(script.processId()).size() << " left running";
        // No done.txt means the run was cut off before it reported a result.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/done.txt")));
    }
}

TEST(DemoScriptTest, ADemoFolderThatCannotBeMadeEndsTheProgramAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file"));
    QFile(file).open(QIODevice::WriteOnly);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program is started directly here, without the script, so the platform variable is set by
    // the test.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TRIMORA_DEMO_DIR"), file + QStringLiteral("/demo"));
    program.setProcessEnvironment(environment);
    program.start(DemoProgram::path(), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("cannot create the demo folder")));
}

TEST(DemoScriptTest, WithoutTheFolderVariableThereIsNoDemo)
{
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TRIMORA_LIBRARY_DIR"), dir.filePath(QStringLiteral("library")));
    environment.remove(QStringLiteral("TRIMORA_DEMO_DIR"));
    program.setProcessEnvironment(environment);
    QString log;
    // Standard error is gathered as it arrives, because the program keeps running until the test
    // terminates it.
    QObject::connect(&program, &QProcess::readyReadStandardError,
                     [&] { log += QString::fromUtf8(program.readAllStandardError()); });
    program.start(DemoProgram::path(), {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log.contains(QStringLiteral("Snapkeel launched")); }, 20000));
    // Give a demo, were one started by mistake, the time to say so.
    TestSupport::waitUntil([] { return false; }, 500);
    program.terminate();
    program.waitForFinished(5000);
    EXPECT_FALSE(log.contains(QStringLiteral("[demo]"))) << log.toStdString();
}

} // namespace
