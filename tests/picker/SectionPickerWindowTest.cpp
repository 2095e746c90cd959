// The picker window's content on a real model: the viewer in each phase, the
// deck's strip, fields and buttons, the job rows, the downloader's update
// button and the window's keyboard map. Details come from the stub
// downloader (or the real yt-dlp, for a link that fails on 127.0.0.1).
#include "picker/DownloaderUpdateButton.h"
#include "picker/ReplayGraph.h"
#include "picker/SectionJobRow.h"
#include "picker/SectionPickerDeck.h"
#include "picker/SectionPickerView.h"
#include "picker/SectionPickerWindowController.h"
#include "picker/SheetFetch.h"

#include "downloads/DownloaderUpdater.h"
#include "kit/Preferences.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "core/library/TimeFormat.h"
#include "quickcut/RangeTrimView.h"
#include "quickcut/TimestampField.h"
#include "kit/KeyCap.h"

#include "DownloadTestSupport.h"
#include "LocalHttpServer.h"
#include "PickerFixtures.h"
#include "TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Phase = SectionPickerModel::Phase;
using PickerFixtures::PickerHarness;
using TestSupport::waitUntil;

const QString videoLink = QStringLiteral("https://video.example.com/watch?v=abc");

// A video of the given length with replay heat peaking at 100 s, two chapters
// and, when asked, a storyboard at one frame every 2 s.
QJsonObject video(std::optional<double> duration, bool storyboard = false)
{
    QJsonObject details = PickerFixtures::detailsWithStoryboard(
        QStringLiteral("Big Match"), duration,
        {QStringLiteral("http://127.0.0.1:9/M0.png"), QStringLiteral("http://127.0.0.1:9/M1.png")});
    if (!storyboard)
        details.remove(QStringLiteral("formats"));
    QJsonArray heat;
    for (int i = 0; i < 40; ++i)
        heat.append(QJsonObject{{QStringLiteral("start_time"), 5 * i},
                                {QStringLiteral("end_time"), 5 * i + 5},
                                {QStringLiteral("value"), i == 20 ? 1.0 : 0.1}});
    details.insert(QStringLiteral("heatmap"), heat);
    details.insert(QStringLiteral("uploader"), QStringLiteral("Club TV"));
    details.insert(QStringLiteral("chapters"),
                   QJsonArray{QJsonObject{{QStringLiteral("start_time"), 0}, {QStringLiteral("end_time"), 30.0},
                                          {QStringLiteral("title"), QStringLiteral("Intro")}},
                              QJsonObject{{QStringLiteral("start_time"), 30.0}, {QStringLiteral("end_time"), 200.0},
                                          {QStringLiteral("title"), QStringLiteral("Match")}}});
    return details;
}

class PickerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.details = PickerHarness::Downloader::stub;
        harness.jobs = PickerHarness::Downloader::stub;
    }
    SectionPickerView& view()
    {
        if (!m_view) {
            m_view = std::make_unique<SectionPickerView>(&harness.model(), nullptr);
            m_view->resize(780, 640);
        }
        return *m_view;
    }
    bool read(const QJsonObject& details)
    {
        harness.setDetails(details);
        return harness.read(videoLink);
    }
    SectionPickerDeck& deck() { return *view().deck(); }

    PickerHarness harness;
    std::unique_ptr<SectionPickerView> m_view;
};

QString labelText(QWidget* button)
{
    QStringList texts;
    for (QLabel* label : button->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char(' '));
}

TEST_F(PickerWindow, TheLinkBarFollowsThePhase)
{
    SectionPickerView& v = view();
    SectionPickerModel& model = harness.model();
    EXPECT_EQ(v.currentPage(), v.emptyPage());
    EXPECT_EQ(v.title(), QStringLiteral("New Clip from Link"));
    EXPECT_TRUE(v.subtitle().isEmpty());
    EXPECT_FALSE(v.deck()->isVisibleTo(&v));

    // Spaces and tabs alone leave Load disabled; Return still asks the model,
    // which ignores a blank link.
    for (const QString& blank : {QString(), QStringLiteral("  \t ")}) {
        model.setUrlText(blank);
        EXPECT_FALSE(v.loadButton()->isEnabled());
        EXPECT_EQ(v.loadButton()->text(), QStringLiteral("Load"));
    }
    QTest::keyClick(v.linkField(), Qt::Key_Return);
    EXPECT_EQ(model.phase(), Phase::enterLink);

    // Typing writes the model's link; pasting stores the clipboard trimmed,
    // and an empty clipboard leaves the field alone.
    QTest::keyClicks(v.linkField(), QStringLiteral("x"));
    EXPECT_EQ(model.urlText(), QStringLiteral("  \t x"));
    QApplication::clipboard()->setText(QStringLiteral("  \n") + videoLink + QStringLiteral(" \n"));
    v.pasteButton()->click();
    EXPECT_EQ(model.urlText(), videoLink);
    EXPECT_EQ(v.linkField()->text(), videoLink);
    QApplication::clipboard()->clear();
    v.pasteButton()->click();
    EXPECT_EQ(model.urlText(), videoLink);
    EXPECT_TRUE(v.loadButton()->isEnabled());

    // While loading: the progress page and a disabled button; once ready the
    // video's title, "Reload" and the deck.
    harness.setDetails(video(200.0));
    v.loadButton()->click();
    EXPECT_EQ(model.phase(), Phase::loading);
    EXPECT_EQ(v.currentPage(), v.loadingPage());
    EXPECT_FALSE(v.loadButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return model.phase() != Phase::loading; }));
    ASSERT_EQ(model.phase(), Phase::ready) << model.failure().toStdString();
    EXPECT_EQ(v.currentPage(), v.readyPage());
    EXPECT_EQ(v.loadButton()->text(), QStringLiteral("Reload"));
    EXPECT_TRUE(v.loadButton()->isEnabled());
    EXPECT_EQ(v.title(), QStringLiteral("Big Match"));
    EXPECT_EQ(v.subtitle(), QStringLiteral("Club TV \u00b7 3:20"));
    EXPECT_TRUE(v.deck()->isVisibleTo(&v));
    // No stream and no storyboard: the no-preview note over the black viewer.
    EXPECT_EQ(v.viewerNote(), QStringLiteral("This site offers no preview. Type the start and end times below."));
}

TEST_F(PickerWindow, AFailedReadOffersToTryAgain)
{
    LocalHttpServer server;
    harness.details = PickerHarness::Downloader::real;
    SectionPickerView& v = view();
    harness.model().setUrlText(server.url(QStringLiteral("/missing.mp4")).toString());
    v.loadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return harness.model().phase() != Phase::loading; }, 60000));
    ASSERT_EQ(harness.model().phase(), Phase::failed);
    EXPECT_EQ(v.currentPage(), v.failurePage());
    EXPECT_EQ(v.failureMessage()->text(), harness.model().failure());
    EXPECT_FALSE(v.failureMessage()->text().isEmpty());
    EXPECT_EQ(v.loadButton()->text(), QStringLiteral("Load"));
    EXPECT_TRUE(v.loadButton()->isEnabled());
    EXPECT_EQ(v.title(), QStringLiteral("New Clip from Link"));
    // Without a stale downloader there is no update button and no age line.
    EXPECT_FALSE(v.updateButton()->isVisibleTo(v.failurePage()));
    EXPECT_TRUE(v.staleLine().isEmpty());
}

TEST_F(PickerWindow, TheStripCoversTheZoomWindow)
{
    ASSERT_TRUE(read(video(200.0)));
    SectionPickerModel& model = harness.model();
    SectionPickerDeck& d = deck();
    view().show();
    // Unzoomed: the whole video.
    EXPECT_EQ(d.windowStartLabel()->text(), QStringLiteral("0:00"));
    EXPECT_EQ(d.windowEndLabel()->text(), QStringLiteral("3:20"));
    EXPECT_EQ(d.zoomButton()->text(), QStringLiteral("Zoom to Selection"));
    EXPECT_TRUE(d.graph()->isVisibleTo(&d));
    EXPECT_EQ(d.strip()->duration(), 200);

    // The first moment's marker sits over its peak, and a click on the
    // graph's middle seeks to the window's middle.
    ASSERT_FALSE(model.replayMoments().isEmpty());
    const ReplayMoment first = model.replayMoments().first();
    const std::optional<QRectF> marker = d.graph()->markerRect(first);
    ASSERT_TRUE(marker);
    EXPECT_NEAR(marker->center().x(), 14 + d.graph()->curveWidth() * first.peak / 200, 1e-9);

    // Menus: chapters and the numbered moments, as the graph numbers them.
    EXPECT_TRUE(d.chaptersButton()->isVisibleTo(&d));
    EXPECT_EQ(d.chaptersButton()->menu()->actions().first()->text(), QStringLiteral("Intro  (0:00 \u2013 0:30)"));
    ASSERT_FALSE(d.momentsButton()->menu()->actions().isEmpty());
    EXPECT_EQ(d.momentsButton()->menu()->actions().first()->text(),
              QStringLiteral("1.  ") + TimeFormat::clock(first.start) + QStringLiteral(" \u2013 ") +
                  TimeFormat::clock(first.end));

    // Zoom to 40–160 s around a selection of 80–120 s.
    model.setInPoint(80);
    model.setOutPoint(120);
    model.toggleZoom();
    ASSERT_TRUE(model.zoomWindow());
    ASSERT_EQ(model.zoomWindow()->lower, 40);
    ASSERT_EQ(model.zoomWindow()->upper, 160);
    EXPECT_EQ(d.windowStartLabel()->text(), QStringLiteral("0:40"));
    EXPECT_EQ(d.windowEndLabel()->text(), QStringLiteral("2:40"));
    EXPECT_EQ(d.zoomButton()->text(), QStringLiteral("Show Whole Video"));
    EXPECT_EQ(d.strip()->duration(), 120);

    ReplayGraph* graph = d.graph();
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(qRound(14 + graph->curveWidth() / 2), 25));
    EXPECT_NEAR(model.playhead(), 100, 0.5);

    // An in point before the window sits at the strip's left end; dragging
    // its handle to the quarter mark gives 40 + 120 / 4 = 70 s.
    model.setInPoint(30);
    RangeTrimView* strip = d.strip();
    const TrimStripGeometry geometry = strip->stripGeometry();
    const double handleX = geometry.handleRect(RangeTrimView::Handle::start, 0).center().x();
    const int target = qRound(handleX + geometry.x(30) - geometry.x(0));
    const int y = strip->height() / 2;
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(qRound(handleX), y));
    QMouseEvent drag(QEvent::MouseMove, QPointF(target, y), strip->mapToGlobal(QPointF(target, y)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(strip, &drag);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(target, y));
    EXPECT_NEAR(model.inPoint(), 70, 0.5);
    EXPECT_EQ(model.player()->restartAt, model.inPoint());

    // A playhead outside the window draws no line on the strip.
    model.seek(10);
    EXPECT_FALSE(strip->playhead());
    model.seek(100);
    ASSERT_TRUE(strip->playhead());
    EXPECT_NEAR(*strip->playhead(), 60, 1e-9);
}

TEST_F(PickerWindow, TheFooterFollowsTheSelection)
{
    ASSERT_TRUE(read(video(4000.0)));
    SectionPickerModel& model = harness.model();
    SectionPickerDeck& d = deck();
    const struct {
        const char* name;
        double in, out;
        QString note;
        bool canDownload;
    } cases[] = {
        {"exactly ten minutes", 0, 600, QStringLiteral("Only this part is downloaded"), true},
        {"just over", 0, 600.1, QStringLiteral("Long section: this will take a while"), true},
        {"under a second", 10, 10.9, QStringLiteral("Only this part is downloaded"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setInPoint(c.in);
        model.setOutPoint(c.out);
        EXPECT_EQ(d.noteLabel()->text(), c.note);
        EXPECT_EQ(d.queueButton()->isEnabled(), c.canDownload);
        EXPECT_EQ(d.mainButton()->isEnabled(), c.canDownload);
        EXPECT_TRUE(d.moreButton()->isEnabled());
    }
    EXPECT_EQ(labelText(d.mainButton()), QStringLiteral("Download & Cut"));
    model.open(videoLink, std::nullopt, true);
    EXPECT_EQ(labelText(d.mainButton()), QStringLiteral("Download & Add"));
    EXPECT_EQ(d.mainButton()->toolTip(), QStringLiteral("Download this section and add it to the sequence (Ctrl+Return)"));
    // The caps name the keys as the rest of the program does.
    EXPECT_EQ(d.mainButton()->findChild<KeyCap*>()->text(), QStringLiteral("Ctrl+\u21a9"));
    EXPECT_EQ(d.queueButton()->findChild<KeyCap*>()->text(), QStringLiteral("Ctrl+Shift+\u21a9"));

    // "Download Whole Video" still queues with a selection under a second.
    model.setInPoint(10);
    model.setOutPoint(10.5);
    d.moreButton()->menu()->actions().first()->trigger();
    ASSERT_EQ(model.jobs().size(), 1);
    EXPECT_FALSE(model.jobs().first().section);

}

TEST_F(PickerWindow, TheFieldsKeepTheSectionASecondLong)
{
    ASSERT_TRUE(read(video(std::nullopt)));
    SectionPickerModel& model = harness.model();
    SectionPickerDeck& d = deck();
    // No length: no strip block, and the end field takes up to 24 hours.
    EXPECT_FALSE(d.stripBlock()->isVisibleTo(&d));
    EXPECT_EQ(d.timeLabel()->text(), QStringLiteral("0:00"));
    model.setInPoint(20);
    model.setOutPoint(60);
    const struct {
        const char* name;
        TimestampField* field;
        QString typed;
        double in, out;
    } cases[] = {
        {"end before start", d.endField(), QStringLiteral("0:10"), 20, 21},
        {"start after end", d.startField(), QStringLiteral("0:30"), 20, 21},
        {"end far beyond", d.endField(), QStringLiteral("30:00:00"), 20, 86400},
        {"start in range", d.startField(), QStringLiteral("1:00"), 60, 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setText(c.typed);
        c.field->commit();
        EXPECT_EQ(model.inPoint(), c.in);
        EXPECT_EQ(model.outPoint(), c.out);
    }
}

TEST_F(PickerWindow, TheArrowHintNamesTheStep)
{
    const struct {
        const char* name;
        QJsonObject details;
        QString step, large;
    } cases[] = {
        {"no preview", video(200.0), QStringLiteral("5s"), QStringLiteral("25s")},
        {"a frame every 2 s", video(200.0, true), QStringLiteral("2s"), QStringLiteral("10s")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read(c.details));
        EXPECT_EQ(deck().stepLabel()->text(), c.step);
        EXPECT_EQ(deck().largeStepLabel()->text(), c.large);
        EXPECT_FALSE(deck().playButton()->isVisibleTo(&deck()));
        EXPECT_FALSE(deck().playSelectionButton()->isVisibleTo(&deck()));
    }
    EXPECT_EQ(view().viewerNote(), QStringLiteral("Preview frames, one every 2 s. The download is full quality."));
}

// The thumbnail shown when a site offers no preview comes through the same
// guarded fetch as the storyboard sheets: a picture from a web address shows;
// a local file, an error page or a body past the size limit shows nothing.
TEST_F(PickerWindow, TheThumbnailIsFetchedOnlyWhenItIsSafe)
{
    LocalHttpServer server;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString onDisk = QDir::temp().filePath(QStringLiteral("thumbnail.png"));
    picture.save(onDisk);
    // A picture followed by more bytes than the limit still decodes whole.
    const QByteArray oversized = png + QByteArray(int(SheetFetch::defaultMaximumBytes) + 1024, '\0');
    const auto body = [](const QByteArray& bytes, int status = 200) {
        LocalHttpServer::Response response;
        response.status = status;
        response.contentType = "image/png";
        response.body = bytes;
        return response;
    };
    server.serve(QStringLiteral("/thumb.png"), body(png));
    server.serve(QStringLiteral("/huge.png"), body(oversized));
    server.serve(QStringLiteral("/error.png"), body(png, 404));

    const struct {
        const char* name;
        QString address;
        bool shown;
    } cases[] = {
        {"a local file", QUrl::fromLocalFile(onDisk).toString(), false},
        {"past the size limit", server.url(QStringLiteral("/huge.png")).toString(), false},
        {"an error status", server.url(QStringLiteral("/error.png")).toString(), false},
        {"a picture on the web", server.url(QStringLiteral("/thumb.png")).toString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject details = video(200.0);
        details.insert(QStringLiteral("thumbnail"), c.address);
        ASSERT_TRUE(read(details));
        ASSERT_EQ(view().viewerNote(), QStringLiteral("This site offers no preview. Type the start and end times below."));
        const bool shown = waitUntil([&] { return !view().thumbnail().isNull(); }, c.shown ? 20000 : 2000);
        EXPECT_EQ(shown, c.shown);
        if (shown) {
            EXPECT_EQ(view().thumbnail().size(), picture.size());
        }
    }
}

TEST(SectionJobRow, ShowsEachState)
{
    SectionJob job;
    job.id = QUuid::createUuid();
    job.section = SectionRequest{3600, 3750};
    job.format = OutputFormat::mp3;
    using State = SectionJob::State;
    const struct {
        const char* name;
        State state;
        QString status;
        bool progress, remove, ready;
        QString removeHelp;
    } cases[] = {
        {"waiting", State::waiting(), QStringLiteral("Waiting"), false, true, false, QStringLiteral("Remove from the queue")},
        {"started", State::downloading(0), QString(), true, true, false, QStringLiteral("Cancel this download")},
        {"nearly done", State::downloading(0.999), QString(), true, true, false, QStringLiteral("Cancel this download")},
        {"ready", State::ready(QUuid::createUuid(), 3, 153), QStringLiteral("Ready"), false, false, true, QString()},
        {"failed", State::failed(QStringLiteral("The site refused the download.")), QString(), false, true, false,
         QStringLiteral("Dismiss")},
    };
    SectionJobRow row(job);
    row.resize(700, 30);
    row.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.state = c.state;
        row.setJob(job);
        EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("1:00:00 \u2013 1:02:30"));
        EXPECT_EQ(row.kindLabel()->text(), QStringLiteral("Audio"));
        if (!c.status.isEmpty()) {
            EXPECT_EQ(row.statusLabel()->text(), c.status);
        }
        EXPECT_EQ(row.progressBar()->isVisible(), c.progress);
        EXPECT_EQ(row.removeButton()->isVisible(), c.remove);
        EXPECT_EQ(row.quickCutButton()->isVisible(), c.ready);
        EXPECT_EQ(row.addToEditorButton()->isVisible(), c.ready);
        if (c.remove) {
            EXPECT_EQ(row.removeButton()->toolTip(), c.removeHelp);
        }
    }
    EXPECT_EQ(SectionJobRow::percentText(0), QString());
    EXPECT_EQ(SectionJobRow::percentText(0.429), QStringLiteral("42%"));
    EXPECT_EQ(SectionJobRow::percentText(0.999), QStringLiteral("99%"));

    // A long failure stays on one line, its whole text on pointing at it.
    const QString longMessage = QString(QStringLiteral("The site refused the download. ")).repeated(20);
    job.state = State::failed(longMessage);
    row.setJob(job);
    EXPECT_TRUE(row.statusLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(row.statusLabel()->toolTip(), longMessage);

    job.section.reset();
    job.format = OutputFormat::mp4;
    row.setJob(job);
    EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("Whole video"));
    EXPECT_EQ(row.kindLabel()->text(), QStringLiteral("Video"));
}

TEST(DownloaderUpdateButton, FollowsTheUpdaterAndShowsAFailure)
{
    // The release service on the loopback host: the check fails for real
    // when nothing answers there.
    LocalHttpServer server;
    QTemporaryDir folder;
    Preferences settings(folder.filePath(QStringLiteral("settings.ini")));
    settings.setValue(DownloaderUpdater::releaseServiceKey, server.url(QStringLiteral("/")).toString());
    DownloaderUpdater updater(settings);

    // A check nobody asked for here (the one at launch) fails: the page does
    // not bring it up.
    ASSERT_TRUE(TestSupport::waitFor(updater.check(), 30000));
    ASSERT_EQ(updater.state().kind, DownloaderUpdater::State::Kind::failed);
    DownloaderUpdateButton button(&updater);
    EXPECT_TRUE(button.failureLabel()->isHidden());
    EXPECT_EQ(button.button()->text(), QStringLiteral("Check for Downloader Update"));
    EXPECT_TRUE(button.button()->isEnabled());
    EXPECT_TRUE(button.failureLabel()->isHidden());
    button.button()->click();
    ASSERT_TRUE(waitUntil([&] { return updater.state().kind == DownloaderUpdater::State::Kind::failed; }, 30000));
    // The check can be started again, and the user sees why it failed.
    EXPECT_EQ(button.button()->text(), QStringLiteral("Check for Downloader Update"));
    EXPECT_TRUE(button.button()->isEnabled());
    EXPECT_FALSE(button.failureLabel()->isHidden());
    EXPECT_EQ(button.failureLabel()->text(), updater.state().text);
    EXPECT_EQ(button.failureLabel()->text(),
              QStringLiteral("Could not check for a newer downloader: the server answered with status 404."));
}

// The keyboard map of the window, on a model read with the stub downloader.
class PickerKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.details = PickerHarness::Downloader::stub;
        harness.jobs = PickerHarness::Downloader::stub;
        harness.setScenario(QStringLiteral("hang"));
        controller = std::make_unique<SectionPickerWindowController>(harness.services, nullptr);
    }
    bool key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return controller->handleKey(&event);
    }
    bool readVideo()
    {
        harness.setScenario(QStringLiteral("details"));
        harness.setDetails(video(200.0));
        SectionPickerModel& model = *controller->model();
        model.setUrlText(videoLink);
        model.load();
        waitUntil([&] { return model.phase() != Phase::loading; });
        harness.setScenario(QStringLiteral("hang"));
        return model.phase() == Phase::ready;
    }

    PickerHarness harness;
    std::unique_ptr<SectionPickerWindowController> controller;
};

TEST_F(PickerKeys, MapsKeysToTheModel)
{
    ASSERT_TRUE(readVideo());
    SectionPickerModel& model = *controller->model();
    model.setInPoint(30);
    model.setOutPoint(60);
    model.seek(100);
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, command = Qt::ControlModifier, control = Qt::MetaModifier,
                                option = Qt::AltModifier;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        double playhead;
    } steps[] = {
        {"right", Qt::Key_Right, {}, true, 105},
        {"shift-right five times as far", Qt::Key_Right, shift, true, 130},
        {"control-right like right", Qt::Key_Right, control, true, 135},
        {"left", Qt::Key_Left, {}, true, 130},
        {"space without a stream", Qt::Key_Space, {}, false, 130},
        {"shift-I", Qt::Key_I, shift, false, 130},
        {"W alone", Qt::Key_W, {}, false, 130},
        {"return alone", Qt::Key_Return, {}, false, 130},
        {"option-command-return", Qt::Key_Return, option | command, false, 130},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(key(s.key, s.modifiers), s.handled);
        EXPECT_EQ(model.playhead(), s.playhead);
    }
    EXPECT_TRUE(model.jobs().isEmpty());

    // I and O set the section at the playhead.
    model.seek(20);
    EXPECT_TRUE(key(Qt::Key_I));
    model.seek(50);
    EXPECT_TRUE(key(Qt::Key_O));
    EXPECT_EQ(model.inPoint(), 20);
    EXPECT_EQ(model.outPoint(), 50);

    // Command-Return queues one that opens when ready; Shift-Command-Return
    // (keypad Enter too) one in the background.
    EXPECT_TRUE(key(Qt::Key_Return, command));
    EXPECT_TRUE(key(Qt::Key_Enter, shift | command | Qt::KeypadModifier));
    ASSERT_EQ(model.jobs().size(), 2);
    EXPECT_TRUE(model.jobs()[0].opensWhenReady);
    EXPECT_FALSE(model.jobs()[1].opensWhenReady);
    // Not enough selection: still handled, nothing queued.
    model.setOutPoint(20.5);
    EXPECT_TRUE(key(Qt::Key_Return, command));
    EXPECT_EQ(model.jobs().size(), 2);
}

// The window as a person meets it: opened with a link, the link read from
// 127.0.0.1 by the real downloader, and keys sent to whatever widget has the
// focus, as a keyboard sends them.
TEST(PickerKeyboard, OnceTheDetailsAreShownTheKeysAreTheWindowsNotTheLinkFields)
{
    LocalHttpServer server;
    server.serveFile(QStringLiteral("/harbour.mp4"), DownloadTestSupport::keyframedVideo(20));
    PickerHarness harness;
    harness.details = PickerHarness::Downloader::real;
    // Queued downloads wait; only the queue is looked at here.
    harness.jobs = PickerHarness::Downloader::stub;
    harness.setScenario(QStringLiteral("hang"));
    SectionPickerWindowController controller(harness.services, nullptr);
    SectionPickerModel& model = *controller.model();
    SectionPickerView& view = *controller.view();
    QWidget* window = controller.window();

    // As the coordinator opens it: the link first, then the window.
    const QString link = server.url(QStringLiteral("/harbour.mp4")).toString() + QStringLiteral("?t=3");
    model.open(link, std::nullopt, false);
    controller.present(true);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([&] { return model.phase() != Phase::loading; }, 60000));
    ASSERT_EQ(model.phase(), Phase::ready) << model.failure().toStdString();
    ASSERT_TRUE(model.usesStream());

    const auto press = [window](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, key, modifiers);
    };
    EXPECT_NE(QApplication::focusWidget(), view.linkField()) << "the field lets go once the details are shown";

    model.seek(5);
    press(Qt::Key_Right);
    EXPECT_EQ(model.playhead(), 6);
    press(Qt::Key_I);
    EXPECT_EQ(model.inPoint(), 6);
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_O);
    EXPECT_EQ(model.outPoint(), 16);
    press(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return model.player()->isPlaying(); }));
    press(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return !model.player()->isPlaying(); }));
    EXPECT_EQ(view.linkField()->text(), link) << "nothing was typed into the link";

    // Ctrl+Return queues the section to open when ready, Shift+Ctrl+Return in
    // the background; neither reads the link again.
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(model.phase(), Phase::ready);
    ASSERT_EQ(model.jobs().size(), 2);
    EXPECT_TRUE(model.jobs()[0].opensWhenReady);
    EXPECT_FALSE(model.jobs()[1].opensWhenReady);
    EXPECT_EQ(model.inPoint(), 6);
    EXPECT_EQ(model.outPoint(), 16);

    // A click into the field gives it the keys back: letters are typed, and
    // Ctrl+Return there still neither reloads nor resets the section.
    QTest::mouseClick(view.linkField(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), view.linkField());
    view.linkField()->end(false);
    press(Qt::Key_X);
    EXPECT_EQ(view.linkField()->text(), link + QStringLiteral("x"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(model.phase(), Phase::ready);
    EXPECT_EQ(model.inPoint(), 6);
    EXPECT_EQ(model.outPoint(), 16);
    EXPECT_EQ(model.jobs().size(), 2);

    // A click on the viewer (which plays) takes the focus from the field again.
    QTest::mouseClick(view.playerView(), Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), view.linkField());
    ASSERT_TRUE(waitUntil([&] { return model.player()->isPlaying(); }));
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !model.player()->isPlaying(); }));
    model.seek(10);
    press(Qt::Key_I);
    EXPECT_EQ(model.inPoint(), 10);
    EXPECT_EQ(view.linkField()->text(), link + QStringLiteral("x"));
    model.shutdown();
}

TEST_F(PickerKeys, EscapeAndCommandWCloseTheWindow)
{
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"escape", Qt::Key_Escape, {}},
        {"escape with modifiers", Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier},
        {"command-W", Qt::Key_W, Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller = std::make_unique<SectionPickerWindowController>(harness.services, nullptr);
        bool closed = false;
        controller->onClose = [&closed] { closed = true; };
        controller->present(true);
        EXPECT_TRUE(key(c.key, c.modifiers));
        EXPECT_TRUE(closed);
        EXPECT_FALSE(controller->window()->isVisible());
    }
}

} // namespace
