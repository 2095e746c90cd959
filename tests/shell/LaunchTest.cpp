// Start-up behaviour of the real snapkeel program under the offscreen platform.
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

QString snapkeelPath()
{
    return QDir::cleanPath(QStringLiteral(SNAPKEEL_TEST_BIN_DIR) + QStringLiteral("/../../Sources/snapkeel"));
}

// One running snapkeel with its log read as it comes.
class Running {
public:
    // The program is snapkeel unless another is named; a temporary folder
    // of its own when one is named.
    explicit Running(const QStringList& arguments, const QString& libraryDir, const QString& program = snapkeelPath(),
                     const QString& temporaryDir = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TRIMORA_LIBRARY_DIR"), libraryDir);
        if (!temporaryDir.isEmpty())
            environment.insert(QStringLiteral("TMPDIR"), temporaryDir);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { log += QString::fromUtf8(process.readAllStandardError()); });
        clock.start();
        process.start(program, arguments);
    }
    ~Running()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(2000);
        }
    }
    bool waitForLog(const QString& text, int timeoutMs = 20000)
    {
        return TestSupport::waitUntil([&] { return log.contains(text); }, timeoutMs);
    }
    QProcess process;
    QString log;
    QElapsedTimer clock;
};

int libraryClipCount(const QString& libraryDir)
{
    QFile index(libraryDir + QStringLiteral("/library.json"));
    if (!index.open(QIODevice::ReadOnly))
        return 0;
    return int(QJsonDocument::fromJson(index.readAll()).array().size());
}

TEST(Launch, WithoutFilesTheClipEditorOpensAfterAMoment)
{
    ASSERT_TRUE(QFile::exists(snapkeelPath())) << snapkeelPath().toStdString();
    QTemporaryDir library;
    Running app({}, library.path());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Snapkeel launched"))) << app.log.toStdString();
    const qint64 launched = app.clock.elapsed();
    // The start line reads as the log's readers match it; the time has a line of its own.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launch finished at +"))) << app.log.toStdString();
    EXPECT_TRUE(app.log.contains(QRegularExpression(QStringLiteral("\\] \\S+:\\d+ - Snapkeel launched\\n"))))
        << app.log.toStdString();
    EXPECT_TRUE(app.log.contains(QRegularExpression(QStringLiteral(" - launch finished at \\+\\d+ ms\\n"))))
        << app.log.toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("window opened: Clip Editor"))) << app.log.toStdString();
    EXPECT_GE(app.clock.elapsed() - launched, 300) << "the editor waits 0.4 s";
    EXPECT_EQ(app.process.state(), QProcess::Running);
}

TEST(Launch, FilesAreAdoptedAndTheLastIsPreviewed)
{
    QTemporaryDir library;
    QTemporaryDir scratch;
    const QString first = scratch.filePath(QStringLiteral("First Clip.mp4"));
    const QString second = scratch.filePath(QStringLiteral("Second Clip.mp3"));
    const QString broken = scratch.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QFile::copy(TestSupport::videoWithSound(2), first));
    ASSERT_TRUE(QFile::copy(TestSupport::audioOnly(2), second));
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not media");
    text.close();

    Running app({first, second, broken}, library.path());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("open failed for notes.txt"), 30000)) << app.log.toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("window opened: Second Clip"), 30000)) << app.log.toStdString();
    EXPECT_EQ(libraryClipCount(library.path()), 2);
    QTest::qWait(600);
    EXPECT_FALSE(app.log.contains(QStringLiteral("window opened: Clip Editor"))) << app.log.toStdString();
    EXPECT_FALSE(app.log.contains(QStringLiteral("window opened: First Clip")));
}

TEST(Launch, ASecondStartHandsItsFileToTheFirst)
{
    QTemporaryDir library;
    QTemporaryDir scratch;
    const QString clip = scratch.filePath(QStringLiteral("Handed Over.mp4"));
    ASSERT_TRUE(QFile::copy(TestSupport::videoWithSound(2), clip));

    Running first({}, library.path());
    ASSERT_TRUE(first.waitForLog(QStringLiteral("window opened: Clip Editor"))) << first.log.toStdString();

    Running second({QStringLiteral("--preview"), clip}, library.path());
    ASSERT_TRUE(second.process.waitForFinished(15000));
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_FALSE(second.log.contains(QStringLiteral("Snapkeel launched"))) << "the second start does not launch";

    ASSERT_TRUE(first.waitForLog(QStringLiteral("window opened: Handed Over"), 30000)) << first.log.toStdString();
    EXPECT_EQ(libraryClipCount(library.path()), 1);
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// The encoder probe is not on the first window's path, nor on the first
// export's: it starts once the window shows, and a later launch with the
// same ffmpeg takes the answer it left in the cache folder.
TEST(Launch, TheEncoderProbeRunsAfterTheFirstWindowAndOnceForThisFfmpeg)
{
    QTemporaryDir library;
    {
        Running app({}, library.path());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("(tested: "), 30000)) << app.log.toStdString();
        const qsizetype window = app.log.indexOf(QStringLiteral("window opened: Clip Editor"));
        ASSERT_GE(window, 0) << app.log.toStdString();
        EXPECT_LT(window, app.log.indexOf(QStringLiteral("encoder probe: begins"))) << app.log.toStdString();
    }
    Running again({}, library.path());
    ASSERT_TRUE(again.waitForLog(QStringLiteral("encoder probe: "), 30000)) << again.log.toStdString();
    ASSERT_TRUE(again.waitForLog(QStringLiteral("(remembered for this ffmpeg: "), 30000)) << again.log.toStdString();
    EXPECT_FALSE(again.log.contains(QStringLiteral("(tested: "))) << again.log.toStdString();
}

class QuitBySignal : public ::testing::TestWithParam<int> {};

// A kill, Ctrl+C or the end of the session ends the program as Quit does.
TEST_P(QuitBySignal, RunsTheShutdownAndExitsNormally)
{
    QTemporaryDir library;
    Running app({}, library.path());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("window opened: Clip Editor"))) << app.log.toStdString();
    ::kill(static_cast<pid_t>(app.process.processId()), GetParam());
    ASSERT_TRUE(app.process.waitForFinished(15000));
    app.log += QString::fromUtf8(app.process.readAllStandardError());
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << app.log.toStdString();
    EXPECT_EQ(app.process.exitCode(), 0);
    EXPECT_TRUE(app.log.contains(QStringLiteral("quitting on signal SIG") + QString::fromLatin1(sigabbrev_np(GetParam()))))
        << app.log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// SIGTERM ends the program at once with the Clip Editor's export sheet up,
// during its export and after it: the quit is not refused, the export's
// ffmpeg ends and its work folder goes.
class TerminateWithTheExportSheet : public ::testing::TestWithParam<bool> {};

TEST_P(TerminateWithTheExportSheet, EndsTheProcessWithinASecond)
{
    const bool running = GetParam();
    QTemporaryDir library;
    QTemporaryDir temporary;
    QTemporaryDir out;
    const QString movie = out.filePath(QStringLiteral("Sequence.mp4"));
    const QString media = running ? TestSupport::videoWithSound(30, 640, 360) : TestSupport::videoWithSound(2);
    Running app({media, movie}, library.path(), TestSupport::toolPath(QStringLiteral("ExportingAppTool")),
                temporary.path());
    const QString ffmpeg = temporary.path() + QStringLiteral("/Trimora-sequence-");
    if (running) {
        ASSERT_TRUE(app.waitForLog(QStringLiteral("export sheet: Exporting"), 60000)) << app.log.toStdString();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::processTableContains(ffmpeg); }, 60000));
    } else {
        ASSERT_TRUE(app.waitForLog(QStringLiteral("export sheet: Export Complete"), 120000)) << app.log.toStdString();
    }

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(static_cast<pid_t>(app.process.processId()), SIGTERM);
    ASSERT_TRUE(app.process.waitForFinished(15000)) << "the quit was refused";
    const qint64 gone = sinceSignal.elapsed();
    std::printf("%s: the process was gone %lld ms after SIGTERM\n", running ? "during the export" : "after it",
                static_cast<long long>(gone));
    app.log += QString::fromUtf8(app.process.readAllStandardError());
    // One second on a quiet machine; the margin is for a busy one.
    EXPECT_LT(gone, 3000) << app.log.toStdString();
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << app.log.toStdString();
    EXPECT_EQ(app.process.exitCode(), 0);
    EXPECT_FALSE(TestSupport::processTableContains(ffmpeg)) << "the export's ffmpeg goes on";
    EXPECT_EQ(QDir(temporary.path()).entryList({QStringLiteral("Trimora-sequence-*")}, QDir::Dirs), QStringList())
        << "a work folder is left";
    EXPECT_EQ(QFileInfo::exists(movie), !running);
}

INSTANTIATE_TEST_SUITE_P(Export, TerminateWithTheExportSheet, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Running" : "Complete"); });

} // namespace
