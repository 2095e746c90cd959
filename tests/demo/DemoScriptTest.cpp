// The real program in demo mode, started the way CI starts it.
#include "DemoProgram.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DemoProgram::readAll;

TEST(DemoScriptTest, AHeadlessRunEndsWithDoneAndSaysWhereTheOutputsAre)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo out"));
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNAPKEEL"), DemoProgram::path());
    environment.insert(QStringLiteral("DEMO_TIMEOUT"), QStringLiteral("60"));
    environment.insert(QStringLiteral("DEMO_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("TRIMORA_LIBRARY_DIR"));
    environment.remove(QStringLiteral("TRIMORA_DEMO_FILES"));
    script.setProcessEnvironment(environment);
    script.start(TestSupport::sourcePath(QStringLiteral("scripts/demo.sh")), {folder});
    ASSERT_TRUE(script.waitForFinished(90000));
    const QString output = QString::fromUtf8(script.readAllStandardOutput());
    // No demo files: the tour has nothing to show, so the run must end failed, never "ok".
    EXPECT_NE(script.exitCode(), 0);
    EXPECT_EQ(readAll(folder + QStringLiteral("/done.txt")), QStringLiteral("failed: Downloaded file not found"));
    EXPECT_TRUE(output.contains(QStringLiteral("demo outputs: ") + folder)) << output.toStdString();
    const QString log = readAll(folder + QStringLiteral("/demo.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("[demo] FAILED: Downloaded file not found")));
    // The program was stopped.
    EXPECT_FALSE(log.contains(QStringLiteral("snapkeel: cannot create")));
}

TEST(DemoScriptTest, ADemoFolderThatCannotBeMadeEndsTheProgramAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file"));
    QFile(file).open(QIODevice::WriteOnly);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
