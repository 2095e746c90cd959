// The download-retry run of the real program against the stand-in
// downloader: one section download per mode, with the engine's own retries.
#include "HeadlessDemo.h"
#include "TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(RetryDemoTest, EachModeShowsItsTriesWaitsOutcomeAndProgress)
{
    constexpr double busyMachineSeconds = 8;
    HeadlessDemo demo;
    demo.useStubDownloader(demo.path(QStringLiteral("stub")));
    demo.set(QStringLiteral("TRIMORA_DEMO_ONLY"), QStringLiteral("retry"));
    ASSERT_TRUE(demo.run(120)) << demo.scriptOutput().toStdString();
    EXPECT_EQ(demo.exitCode(), 0) << demo.scriptOutput().toStdString();
    EXPECT_EQ(demo.done(), QStringLiteral("ok"));

    const QString saved = QStringLiteral("saved “Stub Clip.mp4”, folder holds [\".downloaded-path\", \"Stub Clip.mp4\"]");
    struct Expected {
        QString mode;
        QString tries;
        double leastSeconds; // the engine's waits between tries
        double mostSeconds;
        QString outcome;
        QString progress;
    };
    const Expected expected[] = {
        // Refused once, then through: one wait of 1.5 s.
        {QStringLiteral("flaky"), QStringLiteral("2"), 1.5, 5.4, saved, QStringLiteral("[0]")},
        // Refused every time: three tries, waits of 1.5 and 4 s.
        {QStringLiteral("refused"), QStringLiteral("3"), 5.5, 12,
         QStringLiteral("failed: The video site refused the download. That is usually temporary: wait a moment and try again."),
         QStringLiteral("[0]")},
        // Not worth a second try.
        {QStringLiteral("private"), QStringLiteral("1"), 0, 1.5,
         QStringLiteral("failed: Private video. Sign in if you've been granted access to this video"), QStringLiteral("[0]")},
        // The repeated percentage shows once.
        {QStringLiteral("progress"), QStringLiteral("1"), 0, 5, saved, QStringLiteral("[0, 25, 50, 75, 100]")},
    };

    const QStringList lines = demo.logLines(QStringLiteral("[demo] retry: "));
    ASSERT_EQ(lines.size(), std::size(expected)) << demo.log().toStdString();
    static const QRegularExpression shape(
        QStringLiteral("^\\[demo\\] retry: (\\w+): (\\d+) tries in (\\d+\\.\\d\\d) s, (.*), progress shown (\\[.*\\])$"));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.mode.toStdString());
        const QRegularExpressionMatch match = shape.match(lines[qsizetype(i)]);
        ASSERT_TRUE(match.hasMatch()) << lines[qsizetype(i)].toStdString();
        EXPECT_EQ(match.captured(1), e.mode);
        EXPECT_EQ(match.captured(2), e.tries);
        const double seconds = match.captured(3).toDouble();
        EXPECT_GE(seconds, e.leastSeconds);
        // The tries are counted above; the upper bound only keeps the waits
        // near the engine's, with room for a machine busy with other tests.
        EXPECT_LT(seconds, e.mostSeconds + busyMachineSeconds);
        EXPECT_EQ(match.captured(4), e.outcome);
        EXPECT_EQ(match.captured(5), e.progress);
    }
    EXPECT_EQ(demo.logLines(QStringLiteral("[demo] FAILED")), QStringList());
}

TEST(RetryDemoTest, ADownloaderThatNeverCountsItsStartsFailsTheRunAfterEveryMode)
{
    // A control folder that does not exist, and a downloader that does not
    // count: no mode can tell it ran, so nothing was exercised.
    HeadlessDemo demo;
    const QString downloader = demo.path(QStringLiteral("bin/quiet-downloader"));
    ASSERT_TRUE(TestSupport::writeExecutable(
        downloader, "#!/bin/sh\n[ \"$1\" = --version ] && echo 2023.01.01 && exit 0\n"
                    "echo 'ERROR: Private video' >&2\nexit 1\n"));
    demo.set(QStringLiteral("STUB_DIR"), demo.path(QStringLiteral("no such folder")));
    demo.set(QStringLiteral("TRIMORA_DEMO_DOWNLOADER"), downloader);
    demo.set(QStringLiteral("TRIMORA_DEMO_ONLY"), QStringLiteral("retry"));
    ASSERT_TRUE(demo.run(60)) << demo.scriptOutput().toStdString();
    EXPECT_NE(demo.exitCode(), 0);
    const QStringList lines = demo.logLines(QStringLiteral("[demo] retry: "));
    ASSERT_EQ(lines.size(), 4) << demo.log().toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QStringLiteral(": 0 tries in "))) << line.toStdString();
    EXPECT_EQ(demo.done(), QStringLiteral("failed: the downloader was never started in flaky (failed: Private video), "
                                          "refused (failed: Private video), private (failed: Private video), "
                                          "progress (failed: Private video)"));
}

} // namespace
