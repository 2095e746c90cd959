// The tour's section-picking step, run for real in the section picker and
// Quick Cut through the coordinator: the link and the stream are served on
// 127.0.0.1, the link's details (heat map, chapters, storyboards) come canned
// through the stand-in downloader, everything else goes to the real yt-dlp.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "demo/DemoRun.h"
#include "demo/SectionPickingStep.h"
#include "library/ClipLibrary.h"
#include "shell/AppCoordinator.h"
#include "kit/BinaryManager.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a whole file as UTF-8, or returns the text <missing> when it cannot be opened, so a run
// that wrote no done file fails its comparison with a readable value.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// The demo's link media, made once by the script the headless runs use and
// kept with the other media fixtures.
QString linkMedia()
{
    // The script runs with the cache folder as its only argument and up to 300000 ms. A nonzero
    // status only records a failure, and the folder is returned regardless.
    const QString folder = QStringLiteral(SNAPKEEL_TEST_CACHE_DIR) + QStringLiteral("/demo-link");
    QByteArray output;
    const int status = TestSupport::runProgram(TestSupport::sourcePath(QStringLiteral("scripts/demo-link/make-media.sh")),
                                               {folder}, &output, 300000);
    EXPECT_EQ(status, 0) << output.toStdString();
    return folder;
}

// Each test gets a fresh temporary folder. folder is initialised from dir, so dir must stay
// declared before it. Preferences and the coordinator are optional so they are built only after
// the server and the stub downloader are ready, and can be rebuilt between cases.
class SectionPickingStepTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("demo"));
    LocalHttpServer server;
    std::optional<Preferences> preferences;
    std::optional<AppCoordinator> coordinator;

    void SetUp() override
    {
        QDir().mkpath(folder);
        // Points TRIMORA_DEMO_DIR at the demo folder, where done.txt and the pictures are later
        // looked for.
        qputenv("TRIMORA_DEMO_DIR", QFile::encodeName(folder));
    }
    void TearDown() override
    {
        // Drops the coordinator before clearing the process-wide downloader setting, so the next
        // test starts with neither.
        coordinator.reset();
        BinaryManager::setStandInDownloader(QString());
    }

    // Serves the media folder; the stand-in downloader answers a details
    // request for `cannedFor` with the canned details (under the title, when
    // one is given), and hands every other request (the stream, each
    // download) to the real one.
    QHash<QString, QString> serve(const QString& media, const QString& cannedFor, const QString& title = QString())
    {
        // Every file under media, subfolders included, is served at its path relative to media;
        // for example, stream/harbour-live.m3u8 under media becomes /stream/harbour-live.m3u8.
        QDirIterator files(media, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            server.serveFile(QLatin1Char('/') + QDir(media).relativeFilePath(path), path);
        }
        QFile canned(TestSupport::sourcePath(QStringLiteral("scripts/demo-link/details.json")));
        EXPECT_TRUE(canned.open(QIODevice::ReadOnly));
        // The canned details hold @BASE@ wherever the server's address belongs, and it is replaced
        // by the live base address before parsing.
        QJsonObject details =
            QJsonDocument::fromJson(canned.readAll().replace("@BASE@", server.url().toString().toUtf8())).object();
        // Both link fields are set to cannedFor, the link the canned answer is meant for.
        details.insert(QStringLiteral("webpage_url"), cannedFor);
        details.insert(QStringLiteral("original_url"), cannedFor);
        if (!title.isEmpty())
            details.insert(QStringLiteral("title"), title);
        const QString stubDir = dir.filePath(QStringLiteral("stub"));
        QDir().mkpath(stubDir);
        QFile written(stubDir + QStringLiteral("/details.json"));
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(QJsonDocument(details).toJson());
        written.close();
        // STUB_DIR tells the stub downloader where this details.json lives.
        qputenv("STUB_DIR", QFile::encodeName(stubDir));
        // As the program's start hands the demo's stand-in downloader over.
        BinaryManager::setStandInDownloader(TestSupport::toolPath(QStringLiteral("StubDownloaderTool")));

        // Preferences and the coordinator are built last, after the downloader is set.
        preferences.emplace(dir.filePath(QStringLiteral("prefs.json")));
        coordinator.emplace(&*preferences, dir.filePath(QStringLiteral("library")));
        // The returned environment gives the step its site link and the server's live playlist.
        return {{QStringLiteral("TRIMORA_DEMO_SITE_LINK"), cannedFor},
                {QStringLiteral("TRIMORA_DEMO_STREAM"), server.url(QStringLiteral("/stream/harbour-live.m3u8")).toString()}};
    }

    // Creates the coordinator if serve did not, runs the section-picking step once, and waits up
    // to timeoutMs for its end callback. It then returns done.txt, or <missing> if that file is
    // absent.
    QString runStep(const QHash<QString, QString>& environment, int timeoutMs)
    {
        if (!coordinator) {
            preferences.emplace(dir.filePath(QStringLiteral("prefs.json")));
            coordinator.emplace(&*preferences, dir.filePath(QStringLiteral("library")));
        }
        DemoRun run(&*coordinator, folder, DemoEnvironment(environment));
        bool ended = false;
        // ended is a local captured by reference, so the wait below must outlast the step.
        run.onEnded = [&ended](bool) { ended = true; };
        run.start([](DemoRun& demo) -> QFuture<void> { return DemoDriver::pickSections(demo); },
                  QStringLiteral("section-picking step"));
        EXPECT_TRUE(TestSupport::waitUntil([&ended] { return ended; }, timeoutMs));
        return readAll(folder + QStringLiteral("/done.txt"));
    }

    // Appends ?t=2m to the served address; that two-minute start is why the selection and the
    // section names below begin at 120 s and 2:00.
    QString site(const QString& path) const { return server.url(path).toString() + QStringLiteral("?t=2m"); }
};

TEST_F(SectionPickingStepTest, ReadsTheLinkAndTheStreamDownloadsThreeSectionsAndOpensTheLastInQuickCut)
{
    // A title that holds a place marker of its own is logged whole, and the
    // numbers after it stay where they belong.
    const auto environment =
        serve(linkMedia(), site(QStringLiteral("/video/harbour-walk.mp4")), QStringLiteral("Harbour Walk: Top %2 Views"));
    const qint64 logStart = TestSupport::logSize();

    EXPECT_EQ(runStep(environment, 240000), QStringLiteral("ok"));
    const QString log = TestSupport::logSince(logStart);
    // Each fragment must appear somewhere in the log. The title holding %2 must appear unchanged,
    // with the numbers after it in their own place.
    for (const char* line : {
             "[demo] picker frames-only: “Harbour Walk: Top %2 Views” 420.00 s, stream false, frames true, strip ",
             ", selection 120.00–180.00",
             "[demo] picker zoomed: strip 90.00–180.00, frames ",
             "[demo] frames-only site section: “Harbour Walk: Top %2 Views (2:00–2:12)” ",
             " s file, 480x270, pre-trim 3.00–15.00, took ",
             "[demo] picker stream: 330.00 s, stream true",
             "[demo] section downloaded: “harbour-live (2:00–2:21)” file ",
             " s (asked for 21 s plus padding), pre-trim 3.00–24.00, library 1 -> 2",
             "[demo] download & cut: picker closed true, quick cut “Quick Cut",
         })
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("FAILED")));
    // No log line may report a strip starting at 0.
    EXPECT_FALSE(log.contains(QStringLiteral(" strip 0,")));

    for (const char* name : {"13-picker-loading.png", "14-picker-frames.png", "15-picker-frames-scrubbed.png",
                             "15b-picker-zoomed.png", "15c-picker-site-section.png", "16-picker-stream.png",
                             "17-picker-section-ready.png", "18-quickcut-from-section.png"})
        EXPECT_FALSE(QImage(folder + QLatin1Char('/') + QLatin1String(name)).isNull()) << name;

    // Three sections, each the asked length plus up to 3 s on either side.
    const QList<MediaClip> clips = coordinator->library()->clips();
    ASSERT_EQ(clips.size(), 3);
    // The sections ask for 12, 21 and 12 s. With up to 3 s of padding on each side, the upper
    // bound of asked + 7 leaves a second of slack.
    const double asked[] = {12, 21, 12};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(clips[i].duration, asked[i]) << i;
        EXPECT_LT(clips[i].duration, asked[i] + 7) << i;
    }
    EXPECT_EQ(coordinator->pickerWindow(), nullptr);
}

TEST_F(SectionPickingStepTest, AFailureOnTheWayEndsTheTourFailedWithWhatWentWrong)
{
    const QString media = linkMedia();
    const struct {
        const char* name;
        QString siteLink;
        bool cannedDetails;
        QString endsWith;
        QStringList pictures;
    } cases[] = {
        // Nothing at the link: the details cannot be read.
        {"unreadable link", QStringLiteral("/nothing-here.mp4"), false, QStringLiteral("failed: picker: "),
         {QStringLiteral("13-picker-loading.png")}},
        // Details, but no video behind them: the first section fails.
        {"missing video", QStringLiteral("/video/gone.mp4"), true,
         QStringLiteral("failed: picker: the section of the link did not download: Optional(failed(\""),
         {QStringLiteral("13-picker-loading.png"), QStringLiteral("15b-picker-zoomed.png"),
          QStringLiteral("15c-picker-site-section.png")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty demo folder and no coordinator, so serve builds a new
        // coordinator against that case's details.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        coordinator.reset();
        const QString link = site(c.siteLink);
        // Without canned details, the details are canned for a different text. The real link's
        // details request then goes to the real downloader, which finds nothing behind it.
        const auto environment = serve(media, c.cannedDetails ? link : QStringLiteral("no canned details"));
        auto withLink = environment;
        // serve put the canned-for text into TRIMORA_DEMO_SITE_LINK; this puts the real link back
        // so the step still asks for it.
        withLink.insert(QStringLiteral("TRIMORA_DEMO_SITE_LINK"), link);
        const qint64 logStart = TestSupport::logSize();
        const QString done = runStep(withLink, 120000);
        EXPECT_TRUE(done.startsWith(c.endsWith)) << done.toStdString();
        for (const QString& picture : c.pictures)
            EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + picture)) << picture.toStdString();
        // Both failures stop before the stream part, so its picture never appears.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/16-picker-stream.png")));
        if (c.cannedDetails) {
            EXPECT_TRUE(TestSupport::logSince(logStart).contains(
                QStringLiteral("[demo] frames-only site section FAILED: Optional(failed(")));
        }
    }
}

TEST_F(SectionPickingStepTest, WithoutItsTwoAddressesTheStepSaysWhatItNeeds)
{
    // Only a stream on port 9 is given, with no site link, so the step must refuse before using
    // either. runStep builds the coordinator here because serve was never called.
    EXPECT_EQ(runStep({{QStringLiteral("TRIMORA_DEMO_STREAM"), QStringLiteral("http://127.0.0.1:9/stream.m3u8")}}, 10000),
              QStringLiteral("failed: the section-picking step needs TRIMORA_DEMO_SITE_LINK (a video link with a start "
                             "time) and TRIMORA_DEMO_STREAM (an HLS playlist)"));
    EXPECT_EQ(coordinator->pickerWindow(), nullptr);
}

} // namespace
