// The picker model's link and details, selection and preview frames, driven
// without a window: details from the real yt-dlp on 127.0.0.1, or canned
// details (storyboards, heat, chapters) through the stub downloader.
#include "picker/SectionPickerModel.h"

#include "library/PlayerController.h"

#include "DownloadTestSupport.h"
#include "LocalHttpServer.h"
#include "PickerFixtures.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using Phase = SectionPickerModel::Phase;
using PickerFixtures::PickerHarness;
using PickerFixtures::showsTile;
using TestSupport::waitUntil;

const QString videoLink = QStringLiteral("https://video.example.com/watch?v=abc");

LocalHttpServer::Response png(const QByteArray& bytes)
{
    LocalHttpServer::Response response;
    response.contentType = "image/png";
    response.body = bytes;
    return response;
}

class PickerModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.details = PickerHarness::Downloader::stub;
        harness.jobs = PickerHarness::Downloader::stub;
        server.serve(QStringLiteral("/sb/M0.png"), png(PickerFixtures::sheetPng(0, 5, 5, 160, 90)));
        server.serve(QStringLiteral("/sb/M1.png"), png(PickerFixtures::sheetPng(1, 5, 5, 160, 90)));
    }
    QStringList sheets() const
    {
        return {server.url(QStringLiteral("/sb/M0.png")).toString(), server.url(QStringLiteral("/sb/M1.png")).toString()};
    }
    // A 100 s video with two sheets of frames, heat with one clear peak, and chapters.
    QJsonObject storyboardVideo(std::optional<double> duration = 100.0) const
    {
        QJsonObject details = PickerFixtures::detailsWithStoryboard(QStringLiteral("Big Match"), duration, sheets());
        QJsonArray heat;
        for (int i = 0; i < 20; ++i)
            heat.append(QJsonObject{{QStringLiteral("start_time"), 5 * i},
                                    {QStringLiteral("end_time"), 5 * i + 5},
                                    {QStringLiteral("value"), i == 12 ? 1.0 : 0.1}});
        details.insert(QStringLiteral("heatmap"), heat);
        details.insert(QStringLiteral("chapters"),
                       QJsonArray{QJsonObject{{QStringLiteral("start_time"), 0}, {QStringLiteral("end_time"), 10.0},
                                              {QStringLiteral("title"), QStringLiteral("Intro")}},
                                  QJsonObject{{QStringLiteral("start_time"), 10.0}, {QStringLiteral("end_time"), 10.4},
                                              {QStringLiteral("title"), QStringLiteral("Blink")}}});
        return details;
    }
    bool readStoryboardVideo()
    {
        harness.setDetails(storyboardVideo());
        return harness.read(videoLink);
    }

    LocalHttpServer server;
    PickerHarness harness;
};

TEST_F(PickerModel, TheSectionStartsAtTheLinksTime)
{
    const struct {
        const char* name;
        std::optional<double> duration;
        QString link;
        double in, out;
    } cases[] = {
        {"at 90 s of 100 s", 100.0, videoLink + QStringLiteral("&t=90"), 90, 100},
        {"past the end", 100.0, videoLink + QStringLiteral("&t=150"), 99, 100},
        {"a minute from 1m30s", 600.0, videoLink + QStringLiteral("&t=1m30s"), 90, 150},
        {"no time in the link", 100.0, videoLink, 0, 60},
        {"a short video", 30.0, videoLink, 0, 30},
        {"half a second", 0.5, videoLink, 0, 0.5},
        {"unknown length", std::nullopt, videoLink + QStringLiteral("#t=90"), 0, 60},
    };
    SectionPickerModel& model = harness.model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness.setDetails(PickerFixtures::detailsWithStoryboard(QStringLiteral("Big Match"), c.duration, sheets()));
        ASSERT_TRUE(harness.read(c.link)) << model.failure().toStdString();
        EXPECT_EQ(model.inPoint(), c.in);
        EXPECT_EQ(model.outPoint(), c.out);
        EXPECT_EQ(model.playhead(), c.in);
        EXPECT_EQ(model.loadedLink(), c.link);
        EXPECT_EQ(model.duration(), c.duration.value_or(0));
        EXPECT_EQ(model.canDownload(), c.out - c.in >= 1);
        EXPECT_FALSE(model.usesStream());
        // The player plays only the chosen section.
        EXPECT_EQ(model.player()->restartAt, c.in);
        EXPECT_EQ(model.player()->stopAt, c.out);
    }
}

TEST_F(PickerModel, TheNewestReadWins)
{
    SectionPickerModel& model = harness.model();
    QList<Phase> phases;
    QObject::connect(&model, &SectionPickerModel::phaseChanged, [&] { phases << model.phase(); });

    // Links of this test alone, to find its downloader processes by.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString first = QStringLiteral("https://video.example.com/first?run=") + token;
    const QString second = QStringLiteral("https://video.example.com/second?run=") + token;
    const auto running = [](const QString& text) { return TestSupport::processTableContains(text); };

    // The first read hangs; the second one replaces it.
    harness.setScenario(QStringLiteral("hang"));
    model.setUrlText(first);
    model.load();
    ASSERT_TRUE(waitUntil([&] { return harness.stubRuns().size() == 1; }, 10000));
    harness.setScenario(QStringLiteral("details"));
    harness.setDetails(storyboardVideo());
    ASSERT_TRUE(harness.read(second));
    EXPECT_EQ(model.loadedLink(), second);
    EXPECT_EQ(model.details()->title, QStringLiteral("Big Match"));
    // The stopped read leaves no trace: no failure on the way.
    QCoreApplication::processEvents();
    EXPECT_EQ(phases, (QList<Phase>{Phase::loading, Phase::ready}));
    EXPECT_TRUE(waitUntil([&] { return !running(first); }, 10000));

    // The details engine still answers to a later cancel: a hanging read is
    // stopped by the next one as well.
    harness.setScenario(QStringLiteral("hang"));
    model.load();
    ASSERT_TRUE(waitUntil([&] { return harness.stubRuns().size() == 3; }, 10000));
    harness.setScenario(QStringLiteral("hang"));
    model.load();
    ASSERT_TRUE(waitUntil([&] { return harness.stubRuns().size() == 4; }, 10000));
    // Let the stopped read's end be handled, then stop the newest one.
    waitUntil([] { return false; }, 500);
    model.shutdown();
    EXPECT_TRUE(waitUntil([&] { return !running(token); }, 10000));
    EXPECT_EQ(model.phase(), Phase::loading);
}

TEST_F(PickerModel, AFailedReadShowsItsLastLine)
{
    const struct {
        const char* name;
        QString scenario;
        QByteArray lines;
        const char* failure;
    } cases[] = {
        {"the downloader's error", QStringLiteral("details-fail"), {},
         "No video the downloader can read was found at “https://video.example.com/watch?v=abc”."},
        {"several lines", QStringLiteral("fail"), "[info] reading\nERROR: Private video\n\n", "Private video"},
        {"not details at all", QStringLiteral("details-garbage"), {}, "Failed to parse video info"},
    };
    SectionPickerModel& model = harness.model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness.setScenario(c.scenario);
        harness.setStubLines(c.lines);
        EXPECT_FALSE(harness.read(videoLink));
        EXPECT_EQ(model.phase(), Phase::failed);
        EXPECT_EQ(model.failure(), QString::fromUtf8(c.failure));
        EXPECT_FALSE(model.details());
    }
    // Trying again reads afresh.
    harness.setScenario(QStringLiteral("details"));
    harness.setDetails(storyboardVideo());
    EXPECT_TRUE(harness.read(videoLink));
    EXPECT_TRUE(model.failure().isEmpty());
}

// The real downloader on 127.0.0.1: its failures read as one sentence that
// names the link and the cause, and its own words go to the debug log.
TEST_F(PickerModel, ARealReadFailureNamesTheLinkAndTheCause)
{
    harness.details = PickerHarness::Downloader::real;
    LocalHttpServer::Response page;
    page.contentType = "text/html";
    page.body = "<html><head><title>Nothing</title></head><body>No video here</body></html>";
    server.serve(QStringLiteral("/page.html"), page);
    const QString pageLink = server.url(QStringLiteral("/page.html")).toString();
    QTcpServer closing;
    ASSERT_TRUE(closing.listen(QHostAddress::LocalHost));
    const QString closedLink = QStringLiteral("http://127.0.0.1:%1/watch?v=abc").arg(closing.serverPort());
    closing.close();

    const struct {
        QString link;
        QString failure;
        QString logged; // a piece of the downloader's own words
    } cases[] = {
        {QStringLiteral("not a link at all"), QStringLiteral("“not a link at all” is not a link to a video."),
         QStringLiteral("is not a valid URL")},
        {closedLink, QStringLiteral("The site of “%1” could not be reached.").arg(closedLink),
         QStringLiteral("Connection refused")},
        {pageLink, QStringLiteral("No video the downloader can read was found at “%1”.").arg(pageLink),
         QStringLiteral("Unsupported URL")},
    };
    SectionPickerModel& model = harness.model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const qint64 logStart = TestSupport::logSize();
        EXPECT_FALSE(harness.read(c.link));
        EXPECT_EQ(model.phase(), Phase::failed);
        EXPECT_EQ(model.failure(), c.failure);
        EXPECT_TRUE(TestSupport::logSince(logStart).contains(c.logged));
    }
}

TEST_F(PickerModel, OpeningTakesTheLinkOrOffersTheClipboard)
{
    harness.setDetails(storyboardVideo());
    QString clipboard = QStringLiteral("  https://video.example.com/watch?v=clip \n");
    harness.services.clipboardText = [&clipboard] { return clipboard; };
    SectionPickerModel& model = harness.model();

    // A fresh picker offers a web link from the clipboard and reads nothing.
    model.open();
    EXPECT_EQ(model.urlText(), QStringLiteral("https://video.example.com/watch?v=clip"));
    EXPECT_EQ(model.phase(), Phase::enterLink);
    EXPECT_TRUE(harness.stubRuns().isEmpty());

    // A blank field reads nothing either.
    model.setUrlText(QStringLiteral("  \n"));
    model.load();
    EXPECT_EQ(model.phase(), Phase::enterLink);

    // Other text on the clipboard is not offered.
    model.setUrlText(QString());
    clipboard = QStringLiteral("just some words");
    model.open();
    EXPECT_TRUE(model.urlText().isEmpty());

    // A given link is trimmed and read.
    model.open(QStringLiteral(" \t") + videoLink + QStringLiteral("\n"), OutputFormat::mp3, false);
    EXPECT_EQ(model.urlText(), videoLink);
    EXPECT_EQ(model.phase(), Phase::loading);
    ASSERT_TRUE(waitUntil([&] { return model.phase() == Phase::ready; }));
    EXPECT_EQ(model.format(), OutputFormat::mp3);
    model.setInPoint(20);
    model.setOutPoint(30);

    // The same link again keeps the video and selection, and still takes the
    // format and where finished jobs go.
    model.open(videoLink, OutputFormat::mp4, true);
    EXPECT_EQ(model.phase(), Phase::ready);
    EXPECT_EQ(harness.stubRuns().size(), 1);
    EXPECT_EQ(model.inPoint(), 20);
    EXPECT_EQ(model.format(), OutputFormat::mp4);
    EXPECT_TRUE(model.addToSequence());

    // Once a video is shown the clipboard is left alone.
    clipboard = QStringLiteral("https://video.example.com/other");
    model.open();
    EXPECT_EQ(model.urlText(), videoLink);
    EXPECT_FALSE(model.addToSequence());
}

TEST_F(PickerModel, ChoosingTheSection)
{
    SectionPickerModel& model = harness.model();
    // Nothing is set before a video is ready.
    model.setIn();
    model.setOut();
    EXPECT_EQ(model.inPoint(), 0);
    EXPECT_EQ(model.outPoint(), 60);

    ASSERT_TRUE(readStoryboardVideo());
    ASSERT_TRUE(model.storyboard());

    // Seeking stays inside the video.
    model.seek(-5);
    EXPECT_EQ(model.playhead(), 0);
    model.seek(500);
    EXPECT_EQ(model.playhead(), 100);

    // Start and end at the playhead keep a second between them.
    model.setOutPoint(50.5);
    model.seek(50);
    model.setIn();
    EXPECT_EQ(model.inPoint(), 49.5);
    model.setInPoint(9.5);
    model.seek(10);
    model.setOut();
    EXPECT_EQ(model.outPoint(), 10.5);
    EXPECT_EQ(model.player()->restartAt, 9.5);
    EXPECT_EQ(model.player()->stopAt, 10.5);

    // Arrow keys step by the storyboard's two seconds a frame.
    model.seek(20);
    model.nudge(true, false);
    EXPECT_EQ(model.playhead(), 22);
    model.nudge(false, true);
    EXPECT_EQ(model.playhead(), 12);

    // The peak at 60–65 s is the first moment; taking it clears the zoom.
    ASSERT_FALSE(model.replayMoments().isEmpty());
    const ReplayMoment moment = model.replayMoments().first();
    model.toggleZoom();
    ASSERT_TRUE(model.zoomWindow());
    model.select(moment);
    EXPECT_FALSE(model.zoomWindow());
    EXPECT_EQ(model.inPoint(), moment.start);
    EXPECT_EQ(model.playhead(), moment.start);
    model.select(ReplayMoment{10.2, 10, 10.4, 1});
    EXPECT_EQ(model.inPoint(), 10);
    EXPECT_EQ(model.outPoint(), 11);

    // A chapter is taken as it stands, even too short to download, and keeps the zoom.
    model.toggleZoom();
    const auto zoom = model.zoomWindow();
    ASSERT_EQ(model.details()->chapters.size(), 2);
    model.select(model.details()->chapters.at(1));
    EXPECT_EQ(model.inPoint(), 10);
    EXPECT_EQ(model.outPoint(), 10.4);
    EXPECT_FALSE(model.canDownload());
    EXPECT_EQ(model.zoomWindow(), zoom);
}

TEST_F(PickerModel, ZoomAndReplayGraph)
{
    SectionPickerModel& model = harness.model();
    harness.setDetails(storyboardVideo(600));
    ASSERT_TRUE(harness.read(videoLink));
    ASSERT_TRUE(waitUntil([&] { return model.filmstrip().size() == 14; }));
    const QList<double> whole = model.replaySamples(240);
    ASSERT_EQ(whole.size(), 240);

    model.setInPoint(100);
    model.setOutPoint(110);
    int strips = 0;
    QObject::connect(&model, &SectionPickerModel::filmstripChanged, [&] { ++strips; });
    model.toggleZoom();
    EXPECT_EQ(model.zoomWindow(), (SectionSelection::Range{70, 140}));
    // The heat is sampled over the zoomed stretch only: the peak at 60–65 s is
    // outside it.
    const QList<double> zoomed = model.replaySamples(240);
    EXPECT_LT(*std::max_element(zoomed.begin(), zoomed.end()), 0.5);
    EXPECT_GT(*std::max_element(whole.begin(), whole.end()), 0.5);
    ASSERT_TRUE(waitUntil([&] { return strips == 1; }));
    // The zoomed strip shows 70–140 s: the first frame is at 72.5 s, on the
    // second sheet (frame 11).
    EXPECT_TRUE(showsTile(model.filmstrip().first(), 1, 1, 2));

    model.toggleZoom();
    EXPECT_FALSE(model.zoomWindow());
    ASSERT_TRUE(waitUntil([&] { return strips == 2; }));
    // Each sheet was fetched once for all three strips.
    EXPECT_EQ(server.requests().count(QStringLiteral("/sb/M0.png")), 1);
    EXPECT_EQ(server.requests().count(QStringLiteral("/sb/M1.png")), 1);
}

TEST_F(PickerModel, TheNewestFrameRequestWins)
{
    // Sheets are held until the test lets them go, in reverse order.
    QHash<QString, std::shared_ptr<QPromise<QImage>>> held;
    harness.services.makeStoryboard = [&held](const Storyboard& storyboard, QObject* parent) {
        return new StoryboardLoader(
            storyboard,
            [&held](const QUrl& url) {
                auto promise = std::make_shared<QPromise<QImage>>();
                promise->start();
                held.insert(url.path(), promise);
                return promise->future();
            },
            parent);
    };
    const auto release = [&held](const QString& path, int sheet) {
        const QImage image = QImage::fromData(PickerFixtures::sheetPng(sheet, 5, 5, 160, 90));
        held.value(path)->addResult(image);
        held.value(path)->finish();
    };
    SectionPickerModel& model = harness.model();
    ASSERT_TRUE(readStoryboardVideo());
    // The first frame and the strip wait on the first sheet.
    ASSERT_TRUE(held.contains(QStringLiteral("/sb/M0.png")));
    model.seek(60); // second sheet, frame 5: column 0, row 1
    ASSERT_TRUE(held.contains(QStringLiteral("/sb/M1.png")));

    release(QStringLiteral("/sb/M1.png"), 1);
    ASSERT_TRUE(waitUntil([&] { return !model.previewFrame().isNull(); }));
    EXPECT_TRUE(showsTile(model.previewFrame(), 1, 0, 1));
    // The older request's answer arrives late and is dropped.
    release(QStringLiteral("/sb/M0.png"), 0);
    ASSERT_TRUE(waitUntil([&] { return model.filmstrip().size() == 14; }));
    EXPECT_TRUE(showsTile(model.previewFrame(), 1, 0, 1));

    // A time without a picture keeps the frame on show.
    model.seek(100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsTile(model.previewFrame(), 1, 4, 4));
}

TEST_F(PickerModel, AStreamPlaysInsteadOfFrames)
{
    harness.details = PickerHarness::Downloader::real;
    server.serveFile(QStringLiteral("/harbour-walk.mp4"), DownloadTestSupport::keyframedVideo(20));
    SectionPickerModel& model = harness.model();
    ASSERT_TRUE(harness.read(server.url(QStringLiteral("/harbour-walk.mp4")).toString())) << model.failure().toStdString();
    EXPECT_TRUE(model.usesStream());
    EXPECT_FALSE(model.storyboard());
    EXPECT_NEAR(model.duration(), 20, 0.2);
    EXPECT_EQ(model.outPoint(), model.duration());
    EXPECT_EQ(model.player()->stopAt, model.outPoint());

    // The playhead follows the player, which publishes a seek at once.
    model.seek(5);
    EXPECT_EQ(model.playhead(), 5);
    model.nudge(true, false);
    EXPECT_EQ(model.playhead(), 6);
    model.player()->tick(7.5);
    EXPECT_EQ(model.playhead(), 7.5);
    EXPECT_TRUE(model.filmstrip().isEmpty());
    EXPECT_TRUE(model.previewFrame().isNull());

    // Reading another link empties the player until its details come.
    harness.details = PickerHarness::Downloader::stub;
    harness.setScenario(QStringLiteral("hang"));
    const double out = model.outPoint();
    model.load();
    EXPECT_EQ(model.phase(), Phase::loading);
    EXPECT_FALSE(model.usesStream());
    EXPECT_FALSE(model.details());
    EXPECT_EQ(model.player()->duration(), 0);
    // The selection stays until new details replace it.
    EXPECT_EQ(model.outPoint(), out);
    EXPECT_EQ(model.playhead(), 7.5);
}

} // namespace
