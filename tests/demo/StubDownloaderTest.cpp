// The stand-in downloader of demo runs, started as the download engine starts
// yt-dlp: its start count, its modes, and what it hands to the real program.
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays −1 when the process did not finish in time or did not exit normally.
struct StubRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// STUB_REAL_DOWNLOADER is set only when given; otherwise the tool looks for yt-dlp on PATH.
StubRun runStub(const QString& stubDir, const QStringList& arguments, const QString& realDownloader = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("STUB_DIR"), stubDir);
    if (!realDownloader.isEmpty())
        environment.insert(QStringLiteral("STUB_REAL_DOWNLOADER"), realDownloader);
    process.setProcessEnvironment(environment);
    process.start(TestSupport::toolPath(QStringLiteral("StubDownloaderTool")), arguments);
    // After 60 s without an end, the default StubRun is returned: exit −1 and empty output.
    if (!process.waitForFinished(60000))
        return {};
    // A crash reports −1 rather than a meaningless exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString readText(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so readText on "count" then toInt gives 0.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The arguments of a section download into folder, as the engine builds them.
QStringList downloadArguments(const QString& folder)
{
    // The section from 57 to 93 spans 36 s. ffmpeg's folder comes from PATH, so clips the tool
    // makes use the same ffmpeg. The tool reads the record path two places after
    // "--print-to-file", which skips "after_move:filepath".
    return {QStringLiteral("-f"), QStringLiteral("best"), QStringLiteral("--merge-output-format"),
            QStringLiteral("mp4"), QStringLiteral("--download-sections"), QStringLiteral("*57.0-93.0"),
            QStringLiteral("--ffmpeg-location"), QFileInfo(QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))).path(),
            QStringLiteral("-o"), folder + QStringLiteral("/%(title).80s.%(ext)s"), QStringLiteral("--print-to-file"),
            QStringLiteral("after_move:filepath"), folder + QStringLiteral("/.downloaded-path"), QStringLiteral("--newline"),
            QStringLiteral("--"), QStringLiteral("https://nowhere.invalid/video")};
}

TEST(StubDownloaderTest, EachModeFailsOrDownloadsAsItsNameSays)
{
    struct Case {
        const char* mode;
        int earlierStarts;
        int exitCode;
        const char* errorLine; // empty: a download that hands over a playable file
    };
    // earlierStarts is written into "count" first, so "flaky" after 1 earlier start is start 2 and
    // downloads, while "refused" after 2 is start 3 and still fails.
    const Case cases[] = {
        {"flaky", 0, 1, "HTTP Error 403: Forbidden"},
        {"flaky", 1, 0, ""},
        {"refused", 0, 1, "HTTP Error 403: Forbidden"},
        {"refused", 2, 1, "HTTP Error 403: Forbidden"},
        {"private", 0, 1, "ERROR: Private video"},
        {"progress", 0, 0, ""},
        {"no such mode", 0, 2, "unknown mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " after " + std::to_string(c.earlierStarts));
        QTemporaryDir stub;
        QTemporaryDir scratch;
        writeText(stub.filePath(QStringLiteral("mode")), c.mode);
        if (c.earlierStarts > 0)
            writeText(stub.filePath(QStringLiteral("count")), QByteArray::number(c.earlierStarts) + "\n");
        const StubRun run = runStub(stub.path(), downloadArguments(scratch.path()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        // Every start adds one to the count, including refused ones and the unknown mode.
        EXPECT_EQ(readText(stub.filePath(QStringLiteral("count"))).trimmed().toInt(), c.earlierStarts + 1);
        const QString clip = scratch.filePath(QStringLiteral("Stub Clip.mp4"));
        // An empty errorLine marks a case that must hand over a file.
        if (*c.errorLine) {
            EXPECT_TRUE(run.errors.contains(QLatin1String(c.errorLine))) << run.errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(clip));
        } else {
            // The tool makes a two-second clip when the control folder supplies none, so more than
            // 1 s shows a real file.
            EXPECT_GT(TestSupport::probeDuration(clip), 1.0);
            EXPECT_EQ(readText(scratch.filePath(QStringLiteral(".downloaded-path"))).trimmed(), clip);
        }
    }
}

TEST(StubDownloaderTest, ProgressComesAsSectionTimesWithOneRepeated)
{
    QTemporaryDir stub;
    QTemporaryDir scratch;
    writeText(stub.filePath(QStringLiteral("mode")), "progress");
    const StubRun run = runStub(stub.path(), downloadArguments(scratch.path()));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QStringList times;
    for (const QString& line : run.errors.split(QLatin1Char('\n'))) {
        // The 11 characters after "time=" are "HH:MM:SS.ss". The fractions 0, .25, .5, .5, .75 and
        // 1 of 36 s give 0, 9, 18, 18, 27 and 36 s.
        const qsizetype at = line.indexOf(QStringLiteral("time="));
        if (at >= 0)
            times.append(line.mid(at + 5, 11));
    }
    EXPECT_EQ(times, (QStringList{QStringLiteral("00:00:00.00"), QStringLiteral("00:00:09.00"),
                                  QStringLiteral("00:00:18.00"), QStringLiteral("00:00:18.00"),
                                  QStringLiteral("00:00:27.00"), QStringLiteral("00:00:36.00")}));
}

TEST(StubDownloaderTest, PassAnswersDetailsFromTheFileAndHandsTheRestToTheRealProgram)
{
    QTemporaryDir stub;
    QTemporaryDir elsewhere;
    // A recording stand-in for the real program shows the argument list
    // arrives whole, spaces and all.
    const QString real = elsewhere.filePath(QStringLiteral("real-downloader"));
    // The script prints each argument in angle brackets and exits with 7. Exit 7 shows the real
    // program ran, and "<x y>" shows that a spaced argument arrived as one.
    ASSERT_TRUE(TestSupport::writeExecutable(
        real, "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done\necho\nexit 7\n"));
    // These details name no link of their own, so they answer every link.
    const QByteArray details = R"({"title":"Canned","duration":120,"heatmap":[]})";
    writeText(stub.filePath(QStringLiteral("details.json")), details);

    struct Case {
        const char* mode; // written to "mode"; null: no mode file
        QStringList arguments;
        int exitCode;
        QString output;
    };
    const QString link = QStringLiteral("http://127.0.0.1:9/a b");
    // A null mode means no mode file and "" an empty one; both act as "pass". A "-J" after "--" is
    // a link, not a switch.
    const Case cases[] = {
        {nullptr, {QStringLiteral("--dump-single-json"), QStringLiteral("--"), link}, 0, QString::fromUtf8(details)},
        {"pass", {QStringLiteral("-J"), QStringLiteral("--"), link}, 0, QString::fromUtf8(details)},
        {"", {QStringLiteral("-j"), link}, 0, QString::fromUtf8(details)},
        {"pass", {QStringLiteral("--dump-json"), link}, 0, QString::fromUtf8(details)},
        // A link that merely looks like the switch is not a details request.
        {"pass", {QStringLiteral("-o"), QStringLiteral("x y"), QStringLiteral("--"), QStringLiteral("-J")}, 7,
         QStringLiteral("<-o><x y><--><-J>\n")},
    };
    int starts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // The mode file is removed each round, so a null mode really finds none.
        QFile::remove(stub.filePath(QStringLiteral("mode")));
        if (c.mode)
            writeText(stub.filePath(QStringLiteral("mode")), c.mode);
        const StubRun run = runStub(stub.path(), c.arguments, real);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        EXPECT_EQ(run.output, c.output);
        // Each start counts, including those handed to the real program.
        EXPECT_EQ(readText(stub.filePath(QStringLiteral("count"))).trimmed().toInt(), ++starts);
    }

    // The version is the real program's in every mode, and is no try of a
    // download: the application asks it at launch.
    for (const char* mode : {"pass", "refused", "flaky"}) {
        SCOPED_TRACE(mode);
        writeText(stub.filePath(QStringLiteral("mode")), mode);
        // A lone "--version" goes to the real program before counting, so the count stays at
        // starts.
        const StubRun run = runStub(stub.path(), {QStringLiteral("--version")}, real);
        EXPECT_EQ(run.exitCode, 7);
        EXPECT_EQ(run.output, QStringLiteral("<--version>\n"));
        EXPECT_EQ(readText(stub.filePath(QStringLiteral("count"))).trimmed().toInt(), starts);
    }

    // Details that name their own link answer for it alone: another source
    // beside it is read by the real program.
    QFile::remove(stub.filePath(QStringLiteral("mode")));
    // These details name their own link, so they answer only that exact link.
    const QByteArray own = R"({"title":"Canned","webpage_url":"http://127.0.0.1:9/a b"})";
    writeText(stub.filePath(QStringLiteral("details.json")), own);
    for (const auto& [asked, expected] :
         {std::pair{link, QString::fromUtf8(own)},
          std::pair{QStringLiteral("http://127.0.0.1:9/stream.m3u8"),
                    QStringLiteral("<-J><--><http://127.0.0.1:9/stream.m3u8>\n")}}) {
        SCOPED_TRACE(asked.toStdString());
        // The matching link gets the canned text; the .m3u8 link reaches the real program
        // unchanged.
        EXPECT_EQ(runStub(stub.path(), {QStringLiteral("-J"), QStringLiteral("--"), asked}, real).output, expected);
    }

    // Without canned details, details are the real program's too.
    QFile::remove(stub.filePath(QStringLiteral("details.json")));
    // Without details.json, even a details request is handed over.
    const StubRun run = runStub(stub.path(), {QStringLiteral("-J"), link}, real);
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.output, QStringLiteral("<-J><http://127.0.0.1:9/a b>\n"));
}

TEST(StubDownloaderTest, WithoutARealProgramThePassModeFailsClearly)
{
    QTemporaryDir stub;
    // The path is not empty, so the tool tries execv; the failure prints "could not start" and
    // exits with 2.
    const StubRun run = runStub(stub.path(), {QStringLiteral("--version")}, stub.filePath(QStringLiteral("missing")));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("could not start"))) << run.errors.toStdString();
}

} // namespace
