// The engine against the real yt-dlp and media served on 127.0.0.1.
#include "downloads/DownloadEngine.h"
#include "core/downloads/DownloadFailure.h"

#include "DownloadTestSupport.h"
#include "EngineTestHelpers.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using DownloadTestSupport::RecordingClock;

// Collects the codec_type of every stream the probe reports for the file, in stream order, so a
// test can check which kinds of track a download holds; a missing "streams" key gives an empty
// list.
QStringList streamKinds(const QString& path)
{
    QStringList kinds;
    const QJsonArray streams = TestSupport::probe(path).value(QStringLiteral("streams")).toArray();
    for (const QJsonValue& stream : streams)
        kinds << stream.toObject().value(QStringLiteral("codec_type")).toString();
    return kinds;
}

// Each test gets its own local server with a 20-second video at one path, a clock that records
// waits instead of sleeping, and an engine built on that clock, with a state log watching the
// engine from construction.
class RealDownloader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 20-second length here is the figure the tests compare probed durations and section
        // bounds against.
        server.serveFile(QStringLiteral("/harbour-walk.mp4"), DownloadTestSupport::keyframedVideo(20));
        link = server.url(QStringLiteral("/harbour-walk.mp4")).toString();
    }

    LocalHttpServer server;
    QString link;
    // Handed to the engine through Services, so every retry wait the engine asks for lands in
    // clock->waits, where the refused-download test reads it.
    std::shared_ptr<RecordingClock> clock = std::make_shared<RecordingClock>();
    // Members are built in declaration order, so the clock exists before the engine is made and
    // the engine exists before the log attaches to it.
    DownloadEngine engine{DownloadEngine::Services{clock, {}}};
    StateLog log{engine};
};

TEST_F(RealDownloader, DetailsOfADirectMediaLinkGiveTitleAndLength)
{
    const auto outcome = await(engine.fetchDetails(link));
    ASSERT_TRUE(outcome.value) << outcome.errorText().toStdString();
    EXPECT_EQ(outcome.value->title, QStringLiteral("harbour-walk"));
    // yt-dlp reports no length for a bare file; the stream's own length fills it in.
    ASSERT_TRUE(outcome.value->duration);
    EXPECT_NEAR(*outcome.value->duration, 20, 0.2);
    EXPECT_EQ(outcome.value->previewURL, link);
    // After details are fetched the engine is back at idle, and the first recorded state shows it
    // passed through fetchingInfo on the way.
    EXPECT_EQ(engine.state(), DownloadState::idle());
    EXPECT_EQ(log.states.first(), DownloadState::fetchingInfo());
}

TEST_F(RealDownloader, SectionDownloadFetchesThePaddedSection)
{
    // Bounds of 5 s and 12 s on the 20-second source; the 20.0 handed to download is that known
    // source length.
    const auto section = SectionRequest::fromBounds(5, 12);
    const auto outcome = await(engine.download(link, OutputFormat::mp4, section, 20.0));
    ASSERT_TRUE(outcome.value) << outcome.errorText().toStdString();
    const QString path = *outcome.value;

    // The file lies in the engine's own scratch folder, named after the title.
    const QString folder = engine.tempDir();
    // The folder name is Trimora- followed by an uppercase UUID in 8-4-4-4-12 hex groups.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Trimora-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(QFileInfo(folder).fileName())
                    .hasMatch())
        << folder.toStdString();
    // The folder sits directly inside the system temp folder; QFileInfo makes both sides absolute
    // so the comparison is on equal terms.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(path, folder + QStringLiteral("/harbour-walk.mp4"));
    EXPECT_EQ(engine.downloadedFilePath(), path);
    // A finished section download leaves the engine in generatingWaveform, not idle.
    EXPECT_EQ(engine.state(), DownloadState::generatingWaveform());

    // 7 s wanted, 3 s more on each side.
    EXPECT_NEAR(TestSupport::probeDuration(path), 13, 0.6);
    EXPECT_TRUE(streamKinds(path).contains(QStringLiteral("video")));
    EXPECT_TRUE(streamKinds(path).contains(QStringLiteral("audio")));
    // The padded file starts at 5 - 3 = 2 s of the source, so the wanted in point 5 maps to 3 and
    // the out point 12 maps to 10.
    const auto trim = section->trimPoints(20.0);
    EXPECT_DOUBLE_EQ(trim.inPoint, 3);
    EXPECT_DOUBLE_EQ(trim.outPoint, 10);

    // Progress from ffmpeg's time rises to the end.
    const QList<double> progress = log.progress();
    ASSERT_GE(progress.size(), 2);
    // Reported progress never falls from one report to the next, and the last report is exactly
    // 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);

    // Cleanup removes the folder from disk and clears tempDir, so nothing points at the removed
    // folder.
    engine.cleanupTempDir();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(engine.tempDir().isEmpty());
}

TEST_F(RealDownloader, WholeDownloadsAsVideoAndAsAudio)
{
    // With no section the whole 20-second file is fetched.
    const auto video = await(engine.download(link, OutputFormat::mp4));
    ASSERT_TRUE(video.value) << video.errorText().toStdString();
    EXPECT_TRUE(video.value->endsWith(QStringLiteral("/harbour-walk.mp4")));
    EXPECT_NEAR(TestSupport::probeDuration(*video.value), 20, 0.2);
    ASSERT_FALSE(log.progress().isEmpty());
    // A whole download only needs some positive last progress here, unlike the section test, which
    // demands exactly 1.0.
    EXPECT_GT(log.progress().last(), 0);
    const QString firstFolder = engine.tempDir();

    // A second download on the same engine replaces the first one's folder.
    const auto audio = await(engine.download(link, OutputFormat::mp3));
    ASSERT_TRUE(audio.value) << audio.errorText().toStdString();
    EXPECT_TRUE(audio.value->endsWith(QStringLiteral("/harbour-walk.mp3")));
    // The mp3 output holds exactly one stream, and it is audio.
    EXPECT_EQ(streamKinds(*audio.value), QStringList{QStringLiteral("audio")});
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_NE(engine.tempDir(), firstFolder);
}

TEST_F(RealDownloader, RefusedDownloadIsTriedThreeTimes)
{
    // A 403 answer with a plain-text body, which the engine reports with the refused message.
    LocalHttpServer::Response forbidden;
    forbidden.status = 403;
    forbidden.contentType = "text/plain";
    forbidden.body = "Forbidden";
    server.serve(QStringLiteral("/forbidden.mp4"), forbidden);

    const auto outcome = await(engine.download(server.url(QStringLiteral("/forbidden.mp4")).toString(), OutputFormat::mp4));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, DownloadError::processError(DownloadFailure::refusedMessage()));
    EXPECT_EQ(log.attempts, 3);
    // Three attempts need two waits, 1.5 s before the second and 4.0 s before the third; the
    // recording clock keeps the test from sleeping through them.
    EXPECT_EQ(clock->waits, (QList<double>{1.5, 4.0}));
    // Checked with GE, so the test only requires that each of the three attempts reached the
    // server.
    EXPECT_GE(server.requests().count(QStringLiteral("/forbidden.mp4")), 3);
    // The attempts ran out: the state stays where the last attempt left it.
    EXPECT_EQ(engine.state(), DownloadState::downloading(0));
}

// A site that cannot send parts of a file (as `python3 -m http.server`), and
// an MP4 whose index lies at its end: ffmpeg cannot reach the section's
// frames, so the section is not had however often it is tried; the whole
// video is.
TEST_F(RealDownloader, ASectionOfAFileTheSiteSendsOnlyWholeIsTriedOnceAndSaysSo)
{
    LocalHttpServer::Response wholeOnly;
    // Served from a file on disk, with sendsParts off so the server answers only with the whole
    // file.
    wholeOnly.filePath = TestSupport::videoWithSound(20);
    wholeOnly.contentType = "video/mp4";
    wholeOnly.sendsParts = false;
    server.serve(QStringLiteral("/whole-only.mp4"), wholeOnly);
    const QString wholeLink = server.url(QStringLiteral("/whole-only.mp4")).toString();

    // Video and audio sections must fail the same way; SCOPED_TRACE names the format in any
    // failure message.
    for (const OutputFormat format : {OutputFormat::mp4, OutputFormat::mp3}) {
        SCOPED_TRACE(OutputFormats::rawValue(format).toStdString());
        // Counts restart for each format, and the log is read only from this point, so the first
        // round's line cannot satisfy the second round.
        log.attempts = 0;
        const qint64 logStart = TestSupport::logSize();
        const auto section = await(engine.download(wholeLink, format, SectionRequest::fromBounds(5, 12), 20.0));
        ASSERT_TRUE(section.error);
        EXPECT_EQ(*section.error, DownloadError::processError(DownloadFailure::wholeOnlyMessage()));
        EXPECT_EQ(log.attempts, 1);
        // No waits at all means no retry was scheduled; waits is never cleared, so this also
        // covers both rounds together.
        EXPECT_TRUE(clock->waits.isEmpty());
        // The log names the failure class in parentheses after the attempt number.
        EXPECT_TRUE(TestSupport::logSince(logStart).contains(QStringLiteral("download attempt 1 failed (wholeOnly): ")));
    }

    // The same link fetched whole succeeds, so the failure belongs to the section request alone.
    const auto whole = await(engine.download(wholeLink, OutputFormat::mp4));
    ASSERT_TRUE(whole.value) << whole.errorText().toStdString();
    EXPECT_NEAR(TestSupport::probeDuration(*whole.value), 20, 0.2);
}

TEST_F(RealDownloader, APageWithoutVideoIsTriedOnce)
{
    LocalHttpServer::Response page;
    page.contentType = "text/html";
    // A plain HTML page with no media in it.
    page.body = "<html><head><title>Nothing</title></head><body>No video here</body></html>";
    server.serve(QStringLiteral("/page.html"), page);
    const QString pageLink = server.url(QStringLiteral("/page.html")).toString();

    const auto download = await(engine.download(pageLink, OutputFormat::mp4));
    ASSERT_TRUE(download.error);
    EXPECT_EQ(download.error->kind(), DownloadError::Kind::processError);
    // The error text is passed through and begins with "Unsupported URL".
    EXPECT_TRUE(download.errorText().startsWith(QStringLiteral("Unsupported URL"))) << download.errorText().toStdString();
    // One attempt and no waits: this kind of failure is not retried.
    EXPECT_EQ(log.attempts, 1);
    EXPECT_TRUE(clock->waits.isEmpty());

    const auto details = await(engine.fetchDetails(pageLink));
    ASSERT_TRUE(details.error);
    EXPECT_TRUE(details.errorText().contains(QStringLiteral("Unsupported URL")));
    // A failed details fetch leaves the engine in failed, carrying the same text the outcome
    // reports.
    EXPECT_EQ(engine.state(), DownloadState::failed(details.errorText()));
}

} // namespace
