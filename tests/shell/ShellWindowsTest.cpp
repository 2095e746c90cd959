// The coordinator, the popover, the status menu and the settings window, in
// this process on the offscreen platform.
#include "RecordingAlerts.h"
#include "downloads/DownloaderUpdater.h"
#include "export/BrandingStore.h"
#include "export/KeptMovieNotice.h"
#include "library/ClipLibrary.h"
#include "library/ClipThumbnail.h"
#include "core/library/LibraryStore.h"
#include "library/PreviewModel.h"
#include "library/PreviewWindowController.h"
#include "picker/SectionPickerModel.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "shell/AppDelegate.h"
#include "shell/AppUpdater.h"
#include "shell/MainMenu.h"
#include "shell/FinderServices.h"
#include "shell/MenuBarController.h"
#include "shell/PanelFrame.h"
#include "shell/PopoverModel.h"
#include "shell/PopoverView.h"
#include "shell/SettingsView.h"
#include "shell/SingleInstance.h"
#include "kit/KeyCap.h"
#include "kit/MenuText.h"
#include "kit/MenuRow.h"
#include "kit/Preferences.h"
#include "kit/Theme.h"
#include "kit/WorkPriority.h"
#include "kit/ToastCenter.h"

#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The folder, preferences and coordinator are declared in the order they are built: folder before
// preferences, because the settings path is inside it, and both before the coordinator, which
// start() makes from them. menuBar comes after coordinator because it is constructed from it.
struct Shell {
    QTemporaryDir folder;
    // The settings file lives inside the temporary folder, so these tests never read or write the
    // user's own settings.
    Preferences preferences{folder.filePath(QStringLiteral("settings.ini"))};
    // Made by start() in the constructor's initializer list, before menuBar is built from it.
    AppCoordinator* coordinator;
    MenuBarController menuBar;
    // The raw pointer is kept after ownership passes to the coordinator, so tests can set the
    // answer and read what was shown.
    RecordingAlerts* alerts = new RecordingAlerts;

    // A library that starts with these clips in its index.
    explicit Shell(const QList<StoredClip>& index = {}) : coordinator(start(index)), menuBar(coordinator)
    {
        // The unique_ptr hands the object to the coordinator; the Shell then only reads and sets
        // it through alerts.
        coordinator->setAlerts(std::unique_ptr<Alerts>(alerts));
    }

    // The index and its media files are written before the coordinator is made, so they are
    // already on disk when the coordinator is built over that folder.
    AppCoordinator* start(const QList<StoredClip>& index)
    {
        const QString root = folder.filePath(QStringLiteral("Library"));
        // An empty index writes nothing, and the coordinator starts on a library folder that does
        // not exist yet.
        if (!index.isEmpty()) {
            const LibraryStore store(root);
            for (const StoredClip& clip : index) {
                // The index names only clips whose file is there; an empty
                // stand-in will do where nothing plays it.
                QDir().mkpath(store.mediaDirectory(clip.id));
                // Opening for writing creates an empty file; the temporary QFile closes it when it
                // is destroyed at the end of the statement.
                QFile(store.filePath(clip)).open(QIODevice::WriteOnly);
            }
            // The index is saved only after every file it names exists.
            store.save(index);
        }
        return new AppCoordinator(&preferences, root);
    }

    // The copy is named after the title with the source's suffix. For example, an .mp4 file and
    // the title "Beach Walk" give "Beach Walk.mp4", which the later expectations show as the
    // clip's title.
    MediaClip adopt(const QString& media, const QString& title)
    {
        const QString path = folder.filePath(title + QStringLiteral(".") + QFileInfo(media).suffix());
        QFile::copy(media, path);
        QFuture<MediaClip> future = coordinator->library()->adopt(path);
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value; on a timeout the failure is recorded, but result() still waits for the future.
        EXPECT_TRUE(TestSupport::waitFor(future));
        return future.result();
    }
};

// Only labels that would show when their window is shown are kept, in findChildren order; some
// tests rely on that order as on-screen order.
QStringList labelTexts(const QWidget* widget)
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget->window()))
            texts << label->text();
    return texts;
}

// Whether a picture holds more than one colour.
bool hasContent(const QImage& image)
{
    // Every third pixel in both directions is compared with the top-left one. A 40 × 26 tile
    // checks 14 × 9 pixels, and a grab of one flat colour gives false.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

TEST(ShellWindows, PopoverShowsTheLinkOfferRecentClipsAndRows)
{
    Shell shell;
    shell.adopt(TestSupport::videoWithSound(2), QStringLiteral("Beach Walk"));
    const MediaClip audio = shell.adopt(TestSupport::audioOnly(2), QStringLiteral("Podcast Intro"));
    shell.coordinator->addToEditor(audio);
    // The clipboard text ends in a newline; further down, the field must hold the link without it.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com/watch?v=abc\n"));

    PopoverView* view = shell.menuBar.popoverView();
    // The clipboard is read into the popover's link field here, before the popover is shown.
    view->offerClipboardLink();
    QWidget* popover = shell.menuBar.popover();
    // adjustSize before show, so the grab has the laid-out size and not a default one.
    popover->adjustSize();
    popover->show();
    const QImage picture = popover->grab().toImage();
    // The view at its width, inside the panel's edge.
    EXPECT_EQ(static_cast<QWidget*>(view)->width(), PopoverView::width);
    // The panel frame adds its border on both sides, so the grabbed width is the view's width plus
    // twice the border.
    EXPECT_EQ(picture.width(), PopoverView::width + 2 * PanelFrame::borderWidth);
    EXPECT_TRUE(hasContent(picture));

    const QStringList texts = labelTexts(popover);
    for (const QString& expected : {QStringLiteral("New Clip from Link"), PopoverModel::clipboardNote, QStringLiteral("Recent"),
                                    QStringLiteral("Beach Walk"), QStringLiteral("Podcast Intro"), QStringLiteral("0:02 \u00B7 Audio"),
                                    QStringLiteral("Clip Editor"), QStringLiteral("1 in sequence"), QStringLiteral("Open File\u2026"),
                                    QStringLiteral("Quit Snapkeel")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " in " << texts.join(" | ").toStdString();
    // indexOf follows labelTexts' order. "Podcast Intro" was adopted after "Beach Walk", so it
    // must come first.
    EXPECT_LT(texts.indexOf(QStringLiteral("Podcast Intro")), texts.indexOf(QStringLiteral("Beach Walk"))) << "newest first";
    EXPECT_EQ(popover->findChild<QLineEdit*>()->text(), QStringLiteral("https://example.com/watch?v=abc"));
    // A fresh folder has no recorded downloader version, so no update row may show.
    EXPECT_FALSE(texts.contains(QStringLiteral("Update Downloader\u2026"))) << "no known version, no warning";

    // Return hands the link to the section picker and closes the popover.
    QTest::keyClick(popover->findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_FALSE(popover->isVisible());
    ASSERT_TRUE(shell.coordinator->pickerWindow());
    EXPECT_EQ(shell.coordinator->pickerWindow()->windowTitle(), QStringLiteral("New Clip from Link"));
    // The popover model clears its link once it has handed it on, so reopening does not offer it
    // twice.
    EXPECT_TRUE(view->model()->urlText().isEmpty());
    // The picker reads the link it was handed; quitting stops the read.
    ASSERT_TRUE(shell.coordinator->automation().picker());
    EXPECT_EQ(shell.coordinator->automation().picker()->urlText(), QStringLiteral("https://example.com/watch?v=abc"));
    // Being past the enter-link phase shows that the picker started reading the link it was
    // handed.
    EXPECT_NE(shell.coordinator->automation().picker()->phase(), SectionPickerModel::Phase::enterLink);
    // shutdown must leave no picker jobs running; the next line checks that.
    shell.coordinator->shutdown();
    EXPECT_TRUE(shell.coordinator->automation().picker()->jobs().isEmpty());
}

// The panel's rows are the kit's: a hoverable row with the clip's thumbnail
// (an audio clip's is the dark green tile with a white waveform), drawn
// symbols for the chevron and the footer, and nothing of its own making.
TEST(ShellWindows, PanelRowsAreTheKitsRowsWithTheKitsThumbnails)
{
    Shell shell;
    shell.adopt(TestSupport::videoWithSound(2), QStringLiteral("Beach Walk"));
    shell.adopt(TestSupport::audioOnly(2), QStringLiteral("Podcast Intro"));
    QWidget* popover = shell.menuBar.popover();
    popover->adjustSize();
    popover->show();

    QStringList titles;
    QList<MenuRow*> rows = popover->findChildren<MenuRow*>();
    for (const MenuRow* row : rows)
        titles << row->title();
    // Recent rows come newest first, then the fixed rows. The link offer is not a MenuRow, so it
    // is not in this list.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Podcast Intro"), QStringLiteral("Beach Walk"), QStringLiteral("Clip Editor"),
                                   QStringLiteral("Open File\u2026"), QStringLiteral("Quit Snapkeel")}));
    // Checked after the titles so a wrong list is reported in full; it also keeps rows[0] and
    // rows[1] below in range.
    ASSERT_EQ(rows.size(), 5);
    for (const QLabel* label : popover->findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("\u203A")) << "the chevron is a symbol, not a character";

    // Each Recent row leads with the clip's thumbnail at 40 × 26.
    ClipThumbnail* audio = rows[0]->findChild<ClipThumbnail*>();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->size(), QSize(40, 26));
    ASSERT_TRUE(rows[1]->findChild<ClipThumbnail*>());
    // rows[0] is the newer "Podcast Intro", the audio clip, so its tile should be the audio ground
    // with a waveform.
    const QImage tile = audio->grab().toImage();
    int green = 0, white = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            const QColor pixel = tile.pixelColor(x, y);
            // A pixel within 5 of the theme's audio colour on every channel counts as ground;
            // failing that, all channels above 200 count as white.
            if (qAbs(pixel.red() - Theme::audioClip().red()) < 6 && qAbs(pixel.green() - Theme::audioClip().green()) < 6 &&
                qAbs(pixel.blue() - Theme::audioClip().blue()) < 6)
                ++green;
            else if (pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200)
                ++white;
        }
    // More than half of 40 × 26 = 1040 pixels, so over 520 must be the ground colour.
    EXPECT_GT(green, tile.width() * tile.height() / 2) << "the audio clip's ground";
    EXPECT_GT(white, 10) << "the white waveform on it";

    // Pointing at a row lights it; a click opens the clip's preview.
    QEnterEvent enter(QPointF(20, 10), QPointF(20, 10), QPointF(20, 10));
    // rows[1] is "Beach Walk", the video clip, whose preview the click below opens.
    QApplication::sendEvent(rows[1], &enter);
    EXPECT_TRUE(rows[1]->isHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows[1], &leave);
    EXPECT_FALSE(rows[1]->isHovering());
    // A click at the row's centre stands for a real click anywhere on the row.
    QTest::mouseClick(rows[1], Qt::LeftButton, Qt::NoModifier, QPoint(rows[1]->width() / 2, rows[1]->height() / 2));
    EXPECT_FALSE(popover->isVisible());
    ASSERT_TRUE(shell.coordinator->previewWindow());
    EXPECT_EQ(shell.coordinator->previewWindow()->windowTitle(), QStringLiteral("Beach Walk"));
}

// Every text a user reads in every window names keys the Linux way: no Mac
// key symbols anywhere, and the picker's caps say "Ctrl" like Quick Cut's.
TEST(ShellWindows, NoWindowNamesAKeyTheMacWay)
{
    Shell shell;
    const MediaClip video = shell.adopt(TestSupport::videoWithSound(2), QStringLiteral("Beach Walk"));
    shell.coordinator->addToEditor(video);
    shell.coordinator->showPreview(video);
    shell.coordinator->showQuickCut(video);
    shell.coordinator->showSettings();
    // The picker is opened with no link and no other preset, so its first screen is the one
    // checked.
    shell.coordinator->showSectionPicker(std::nullopt, std::nullopt, false);
    QWidget* popover = shell.menuBar.popover();
    // The popover is only sized, not shown; labelTexts is not used here, so even hidden texts are
    // checked.
    popover->adjustSize();

    // The popover and the five windows opened above. The loop asserts each exists before its texts
    // are read.
    QList<QWidget*> windows{popover};
    for (QWidget* window : {shell.coordinator->editorWindow(), shell.coordinator->previewWindow(),
                            shell.coordinator->quickCutWindow(), shell.coordinator->settingsWindow(),
                            shell.coordinator->pickerWindow()}) {
        ASSERT_TRUE(window);
        windows << window;
    }
    // Matches any of the Mac command, option and control key symbols.
    const QRegularExpression macKeys(QStringLiteral("[\u2318\u2325\u2303]"));
    QStringList capTexts;
    for (QWidget* window : std::as_const(windows)) {
        // The window is added to its own children, so its own tooltip, accessible name and actions
        // are checked too.
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets << window;
        QStringList texts{window->windowTitle()};
        for (QWidget* widget : std::as_const(widgets)) {
            // Tooltips and accessible names are collected even when empty; an empty text never
            // matches.
            texts << widget->toolTip() << widget->accessibleName();
            if (auto* label = qobject_cast<QLabel*>(widget))
                texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                texts << button->text();
            if (auto* field = qobject_cast<QLineEdit*>(widget))
                texts << field->placeholderText();
            if (auto* cap = qobject_cast<KeyCap*>(widget)) {
                texts << cap->text();
                capTexts << cap->text();
            }
            for (QAction* action : widget->actions())
                texts << action->text() << action->toolTip() << action->shortcut().toString(QKeySequence::NativeText);
        }
        for (const QString& text : std::as_const(texts))
            EXPECT_FALSE(text.contains(macKeys)) << window->windowTitle().toStdString() << ": " << text.toStdString();
    }
    // At least one key cap, from Quick Cut or the picker, must read Ctrl followed by the return
    // arrow.
    EXPECT_TRUE(capTexts.contains(QStringLiteral("Ctrl+\u21a9"))) << capTexts.join(QStringLiteral(" | ")).toStdString();
}

// The whole road of a link: read on 127.0.0.1 by the real downloader, a
// section chosen in the picker's deck, downloaded, and opened in Quick Cut
// while the picker closes.
TEST(ShellWindows, APickedSectionIsDownloadedAndOpensInQuickCut)
{
    Shell shell;
    LocalHttpServer server;
    // Serves a 6-second video with sound at /match.mp4 on the local server.
    server.serveFile(QStringLiteral("/match.mp4"), TestSupport::videoWithSound(6));
    shell.coordinator->showSectionPicker(server.url(QStringLiteral("/match.mp4")).toString(), std::nullopt, false);
    // QPointer becomes null when the picker is deleted, which the check after the download relies
    // on.
    QPointer<QWidget> picker = shell.coordinator->pickerWindow();
    ASSERT_TRUE(picker);
    SectionPickerModel* model = shell.coordinator->automation().picker();
    // Waits up to 60 s for loading to end; the next line tells a ready picker from a failed one
    // and prints the failure.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model->phase() != SectionPickerModel::Phase::loading; }, 60000));
    ASSERT_EQ(model->phase(), SectionPickerModel::Phase::ready) << model->failure().toStdString();
    // A section from 1 s to 3 s; the new clip's title below is the file's stem followed by that
    // range, "match (0:01–0:03)".
    model->setInPoint(1);
    model->setOutPoint(3);

    // The main button of the deck: download and cut.
    QPushButton* main = nullptr;
    // The button is found by its accessible name; if several share it, the last one wins.
    for (QPushButton* button : picker->findChildren<QPushButton*>())
        if (button->accessibleName() == QStringLiteral("Download & Cut"))
            main = button;
    ASSERT_TRUE(main);
    ASSERT_TRUE(main->isEnabled());
    main->click();
    // Downloading and cutting can take a while, so the wait allows up to 120 s.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shell.coordinator->quickCutWindow() != nullptr; }, 120000));
    // Runs pending deferred deletes, so a picker closed with deleteLater is gone before it is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shell.coordinator->pickerWindow());
    const QList<MediaClip> clips = shell.coordinator->library()->clips();
    // Only the cut section enters the library, as one clip.
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips.first().title, QStringLiteral("match (0:01\u20130:03)"));
}

// Clips written straight into a library's index, a minute apart.
QList<StoredClip> storedClips(int count)
{
    // Clip i is added at an hour ago plus i minutes, so the highest number is the newest. Each is
    // a one-second mp4 with sound.
    QList<StoredClip> index;
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (int i = 1; i <= count; ++i) {
        StoredClip clip;
        clip.id = QUuid::createUuid();
        clip.title = QStringLiteral("Clip %1").arg(i);
        clip.isVideo = true;
        clip.hasAudio = true;
        clip.formatExtension = QStringLiteral("mp4");
        clip.fileName = clip.title + QStringLiteral(".mp4");
        clip.duration = 1;
        clip.addedAt = start.addSecs(60 * i);
        index << clip;
    }
    return index;
}

// The panel takes the keys as it opens, away from the window that had them:
// Return goes on with the offered link, Escape closes the panel.
TEST(ShellWindows, TheOpenedPanelTakesTheKeys)
{
    Shell shell;
    shell.coordinator->showSettings();
    QWidget* settings = shell.coordinator->settingsWindow();
    ASSERT_TRUE(settings);
    // Settings is made the active window first, so opening the panel has to take focus away from
    // another window.
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com/watch?v=abc"));
    QWidget* popover = shell.menuBar.popover();

    // The first toggle opens the panel; with a link on the clipboard, focus should land in its
    // link field.
    shell.menuBar.togglePopover();
    ASSERT_TRUE(popover->isVisible());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->window(), popover);
    EXPECT_EQ(focus, popover->findChild<QLineEdit*>());
    // Escape closes the panel without handing the link on, so no picker opens.
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_FALSE(shell.coordinator->pickerWindow());

    shell.menuBar.togglePopover();
    ASSERT_TRUE(popover->isVisible());
    focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->window(), popover);
    // Return on the reopened panel takes the offered clipboard link to the picker.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_FALSE(popover->isVisible());
    ASSERT_TRUE(shell.coordinator->pickerWindow());
    ASSERT_TRUE(shell.coordinator->automation().picker());
    EXPECT_EQ(shell.coordinator->automation().picker()->urlText(), QStringLiteral("https://example.com/watch?v=abc"));
    // Stops the picker's read of the link before the Shell is destroyed.
    shell.coordinator->shutdown();
}

// The panel opens whole inside the usable part of the tray item's screen:
// above a tray at the bottom, below one at the top, beside the item.
TEST(ShellWindows, ThePanelOpensNextToTheTrayInsideTheScreen)
{
    // A 320 × 370 panel. One area ends at y 738 above a bottom tray; the other starts at y 30
    // below a top tray.
    const QSize panel(320, 370);
    const QRect overBottomPanel(0, 0, 1366, 738);
    const QRect underTopPanel(0, 30, 1366, 738);
    struct Case {
        const char* name;
        QRect item;
        QRect available;
        QPoint expected;
    };
    // Worked case, bottom right: the item's centre x is 1310 and 1310 − 160 = 1150, past the last
    // fit 1366 − 320 = 1046, so x is 1046; y 364 is 4 above 738 − 370. In the middle,
    // QRect::center gives 682, and 682 − 160 = 522. When the area is only 300 high, the panel
    // starts at its top, 0.
    const Case cases[] = {
        {"bottom tray, right corner", QRect(1300, 742, 22, 22), overBottomPanel, QPoint(1046, 364)},
        {"bottom tray, left corner", QRect(4, 742, 22, 22), overBottomPanel, QPoint(0, 364)},
        {"bottom tray, middle", QRect(672, 742, 22, 22), overBottomPanel, QPoint(522, 364)},
        {"top tray, right corner", QRect(1300, 4, 22, 22), underTopPanel, QPoint(1046, 34)},
        {"no tray place: the pointer high up", QRect(700, 300, 1, 1), overBottomPanel, QPoint(540, 305)},
        {"no tray place: the pointer low down", QRect(700, 700, 1, 1), overBottomPanel, QPoint(540, 326)},
        {"a screen lower than the panel", QRect(600, 304, 22, 22), QRect(0, 0, 1366, 300), QPoint(450, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarController::popoverPlace(c.item, panel, c.available), c.expected);
    }
}

// The panel is edged all round with a line that stands out from its own
// ground, so it does not merge with a window of the same colour behind it,
// in a light and a dark theme alike; its rows stay inside the line.
TEST(ShellWindows, ThePanelIsEdgedWithALineThatStandsOutFromItsGround)
{
    // Two clips in the index, so the panel has recent rows to keep inside the edge.
    Shell shell(storedClips(2));
    auto* panel = qobject_cast<PanelFrame*>(shell.menuBar.popover());
    ASSERT_TRUE(panel);
    const struct {
        const char* name;
        QPalette palette;
    } themes[] = {{"light", QApplication::palette()}, {"dark", Theme::darkPalette()}};
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        // The palette is set before the panel opens, so both the grab and borderColour follow this
        // theme.
        panel->setPalette(theme.palette);
        shell.menuBar.togglePopover();
        ASSERT_TRUE(panel->isVisible());
        const QColor ground = theme.palette.color(QPalette::Window);
        const QColor edge = panel->borderColour();
        // Lightness runs 0 to 255; the edge must differ from the window ground by at least 60.
        EXPECT_GE(std::abs(edge.lightness() - ground.lightness()), 60) << edge.name().toStdString();

        const QImage image = panel->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        ASSERT_GT(w, 100);
        const QRgb line = edge.rgb();
        // Counts edge pixels not in the edge colour along all four sides; corners are counted
        // twice, which is fine because any count above zero fails.
        int off = 0;
        for (int x = 0; x < w; ++x)
            off += (image.pixel(x, 0) != line) + (image.pixel(x, h - 1) != line);
        for (int y = 0; y < h; ++y)
            off += (image.pixel(0, y) != line) + (image.pixel(w - 1, y) != line);
        EXPECT_EQ(off, 0) << "pixels of the edge not in its colour";
        // Direct children only, each inside contentsRect, the area within the border line.
        for (const QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(panel->contentsRect().contains(child->geometry())) << child->metaObject()->className();
        // Closes the panel, so the next theme's toggle opens it again.
        shell.menuBar.togglePopover();
        ASSERT_FALSE(panel->isVisible());
    }
}

// Opened with four recent clips and the clipboard's link offered (its note
// appearing while the popover is hidden), the panel is as tall as its rows,
// inside the screen, and no row's title runs into its subtitle.
TEST(ShellWindows, ThePanelIsAsTallAsItsRows)
{
    // Five clips in the index, but the panel lists four recent ones; the row count below depends
    // on that.
    Shell shell(storedClips(5));
    QWidget* popover = shell.menuBar.popover();
    // The clipboard is filled before opening, so the note has to be laid out while the popover is
    // still hidden.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com/watch?v=abc"));
    shell.menuBar.togglePopover();
    ASSERT_TRUE(popover->isVisible());
    const int height = popover->height();
    // The panel's height is exactly what its contents need at its width.
    EXPECT_EQ(height, popover->heightForWidth(popover->width()));
    EXPECT_TRUE(popover->screen()->availableGeometry().contains(popover->geometry()));
    QLabel* note = nullptr;
    for (QLabel* label : popover->findChildren<QLabel*>())
        if (label->text() == PopoverModel::clipboardNote)
            note = label;
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    // The note must be at least as tall as its wrapped text needs at its width.
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note whole";
    // Queued layout requests run here; an unchanged height shows the panel had its full size when
    // it first showed.
    QCoreApplication::processEvents();
    EXPECT_EQ(popover->height(), height) << "measured whole before it showed";
    const QList<MenuRow*> rows = popover->findChildren<MenuRow*>();
    // Four recent clips plus Clip Editor, Open File… and Quit Snapkeel make 7 rows.
    ASSERT_EQ(rows.size(), 7);
    for (const MenuRow* row : rows) {
        SCOPED_TRACE(row->title().toStdString());
        EXPECT_GE(row->height(), row->sizeHint().height());
        QList<const QLabel*> texts;
        for (const QLabel* label : row->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label;
        for (const QLabel* label : std::as_const(texts))
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        // The subtitle sits under the title, in the same column.
        for (qsizetype i = 1; i < texts.size(); ++i)
            if (texts[i]->x() == texts[i - 1]->x()) {
                // QRect::bottom is the last row of pixels inside, so strictly less means the title
                // ends above the subtitle's first row.
                EXPECT_LT(texts[i - 1]->geometry().bottom(), texts[i]->y()) << texts[i]->text().toStdString();
            }
    }
}

TEST(ShellWindows, StatusMenuListsTheEightNewestClips)
{
    Shell shell;
    QMenu empty;
    // An empty library gives only the fixed entries, with one separator between them.
    shell.menuBar.fillStatusMenu(&empty);
    QStringList titles;
    for (QAction* action : empty.actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(titles, (QStringList{"Open Clip Editor", "Import File\u2026", "—", "Settings\u2026", "Quit Snapkeel"}));

    // Ten clips added a minute apart, the last one audio only, written
    // straight into the library's index.
    QList<StoredClip> index;
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (int i = 1; i <= 10; ++i) {
        StoredClip clip;
        clip.id = QUuid::createUuid();
        clip.title = QStringLiteral("Clip %1").arg(i);
        // Clip 10, the newest, is the only audio clip, stored as mp3, so the newest entry's icon
        // differs from the video ones.
        clip.isVideo = i != 10;
        clip.hasAudio = true;
        clip.formatExtension = clip.isVideo ? QStringLiteral("mp4") : QStringLiteral("mp3");
        clip.fileName = clip.title + QLatin1Char('.') + clip.formatExtension;
        clip.duration = 1;
        clip.addedAt = start.addSecs(60 * i);
        index << clip;
    }
    // A second Shell, with its own folder and settings, starts on this index.
    Shell listed(index);
    ASSERT_EQ(listed.coordinator->library()->clips().size(), 10);
    QMenu menu;
    listed.menuBar.fillStatusMenu(&menu);
    titles.clear();
    for (QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    // Only the eight newest, Clip 10 down to Clip 3, sit between two separators; Clip 1 and Clip 2
    // are left out.
    EXPECT_EQ(titles, (QStringList{"Open Clip Editor", "Import File\u2026", "—", "Clip 10", "Clip 9", "Clip 8", "Clip 7",
                                   "Clip 6", "Clip 5", "Clip 4", "Clip 3", "—", "Settings\u2026", "Quit Snapkeel"}));
    menu.adjustSize();
    EXPECT_TRUE(hasContent(menu.grab().toImage()));

    // Each clip shows the kit's symbol for its kind, whatever icon theme is there.
    const QImage audio = menu.actions().at(3)->icon().pixmap(16, 16).toImage();
    const QImage video = menu.actions().at(4)->icon().pixmap(16, 16).toImage();
    EXPECT_FALSE(audio.isNull());
    EXPECT_TRUE(hasContent(audio));
    EXPECT_TRUE(hasContent(video));
    // The audio and video symbols must be different pictures.
    EXPECT_NE(audio, video);

    // Triggering the newest entry opens its preview.
    menu.actions().at(3)->trigger();
    ASSERT_TRUE(listed.coordinator->previewWindow());
    EXPECT_EQ(listed.coordinator->previewWindow()->windowTitle(), QStringLiteral("Clip 10"));
}

// Clips and windows are listed in the menus by their titles as written: an
// "&" stays an "&" (never a mnemonic), and a long title loses its middle
// instead of stretching the menu past the screen.
TEST(ShellWindows, MenusShowTitlesAsWrittenAndShortenLongOnes)
{
    Shell shell;
    // A title holding quotes, an underscore and shell-like text must show exactly as written.
    const QString quoted = QStringLiteral("Quote \"me\" _$(echo pwned)");
    const QString ampersand = QStringLiteral("Fish & Chips");
    // "Rock & Roll: " followed by five copies of the middle phrase and a closing phrase, long
    // enough to need shortening.
    const QString longTitle = QStringLiteral("Rock & Roll: ") + QStringLiteral("the whole story of how it began, ").repeated(5)
                              + QStringLiteral("told by the people who were there");
    shell.adopt(TestSupport::videoWithSound(1), quoted);
    shell.adopt(TestSupport::videoWithSound(1), ampersand);
    const MediaClip story = shell.adopt(TestSupport::videoWithSound(1), longTitle);

    // What a menu entry shows, and the key it would answer to.
    const auto shown = [](const QAction* action) { return QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")); };
    // QKeySequence::mnemonic returns the Alt key that a single "&" would set; empty means the
    // entry has no mnemonic.
    const auto noMnemonic = [](const QAction* action) { return QKeySequence::mnemonic(action->text()).isEmpty(); };

    QMenu status;
    shell.menuBar.fillStatusMenu(&status);
    QStringList titles;
    // Entries 3 to 5 follow the two fixed entries and the separator: the three clips, newest
    // first, so the long title, then the ampersand, then the quoted title.
    for (QAction* action : status.actions().mid(3, 3)) {
        titles << shown(action);
        EXPECT_TRUE(noMnemonic(action)) << action->text().toStdString();
    }
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles.at(1), ampersand);
    EXPECT_EQ(titles.at(2), quoted);
    EXPECT_TRUE(titles.at(0).startsWith(QStringLiteral("Rock & Roll: the whole")));
    EXPECT_TRUE(titles.at(0).endsWith(QStringLiteral("who were there")));
    // The shortened title keeps its start and end and puts U+2026 in place of the middle.
    EXPECT_TRUE(titles.at(0).contains(QChar(0x2026)));
    status.adjustSize();
    EXPECT_LT(status.width(), 600);

    // The Window menu names the open preview by its clip's title.
    shell.coordinator->showPreview(story);
    ASSERT_TRUE(shell.coordinator->previewWindow());
    // A host widget and menu bar are made only here, for MainMenu to install its menus into.
    QWidget host;
    QMenuBar bar(&host);
    MainMenu::install(shell.coordinator, &bar, &host);
    QMenu* windows = nullptr;
    for (QAction* top : bar.actions())
        if (top->text() == QStringLiteral("Window"))
            windows = top->menu();
    ASSERT_TRUE(windows);
    // Emitting aboutToShow lets the Window menu fill itself, as it would when a user opens it.
    emit windows->aboutToShow();
    // The preview is the last entry in the Window menu.
    const QAction* entry = windows->actions().last();
    // The entry is exactly what MenuText::fromTitle makes of the title for this menu's font.
    EXPECT_EQ(entry->text().toStdString(), MenuText::fromTitle(longTitle, windows->font()).toStdString());
    EXPECT_TRUE(noMnemonic(entry));
    EXPECT_TRUE(shown(entry).startsWith(QStringLiteral("Rock & Roll: the whole")));
    windows->adjustSize();
    EXPECT_LT(windows->width(), 600);
}

TEST(ShellWindows, SettingsShowsVersionsAndStoresTheWordLists)
{
    Shell shell;
    QSignalSpy changes(&shell.preferences, &Preferences::changed);
    shell.coordinator->showSettings();
    QWidget* settings = shell.coordinator->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Settings"));
    EXPECT_GE(settings->minimumWidth(), 500);
    EXPECT_GE(settings->minimumHeight(), 420);
    EXPECT_TRUE(hasContent(settings->grab().toImage()));
    const QStringList texts = labelTexts(settings);
    for (const QString& expected :
         {QStringLiteral("Snapkeel Updates"), QStringLiteral("Version ") + AppUpdater::versionText(QApplication::applicationVersion()),
          QStringLiteral("Snapkeel does not update itself: new versions come through your package manager."),
          QStringLiteral("Downloader"), QStringLiteral("Censoring"), QStringLiteral("Also censor these words"),
          QStringLiteral("Never censor these words")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();

    // Exactly two fields: the first is the extra words, the second the allowed words.
    const QList<QLineEdit*> fields = settings->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    QTest::keyClicks(fields[0], QStringLiteral("damn"));
    // Each keystroke stores the field at once; after the four keys the store holds "damn".
    EXPECT_EQ(shell.preferences.text(Preferences::censorExtra), QStringLiteral("damn"));
    fields[0]->selectAll();
    QTest::keyClick(fields[0], Qt::Key_Backspace);
    EXPECT_EQ(shell.preferences.text(Preferences::censorExtra), QString());
    // contains tells a stored empty text apart from a key never set.
    EXPECT_TRUE(shell.preferences.contains(Preferences::censorExtra)) << "an emptied field stores the empty text";
    shell.preferences.setValue(Preferences::censorAllowed, QStringLiteral("Dick"));
    // Writing the store directly must update the open field, with no reopening.
    EXPECT_EQ(fields[1]->text(), QStringLiteral("Dick")) << "a change elsewhere shows at once";

    shell.coordinator->showSettings();
    // The window is kept and raised, not built a second time.
    EXPECT_EQ(shell.coordinator->settingsWindow(), settings) << "a second request raises the same window";
}

TEST(ShellWindows, DownloaderStatusLine)
{
    // A fixed "now" of noon UTC, so the ages below do not depend on the day the test runs.
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    const struct {
        std::optional<QString> version;
        QString expected;
    } cases[] = {
        {std::nullopt, QStringLiteral("Version not known yet")},
        {QStringLiteral("2024.05.31"), QStringLiteral("Version 2024.05.31, 1 day old")},
        {QStringLiteral("2024.06.01"), QStringLiteral("Version 2024.06.01, 0 days old")},
        {QStringLiteral("2024.04.02"), QStringLiteral("Version 2024.04.02, 60 days old")},
        {QStringLiteral("nightly"), QStringLiteral("Version nightly")},
    };
    // Dated versions are counted in whole days up to now: from 2024.04.02 to 2024.06.01 is 28 + 31
    // + 1 = 60. A version that is not a date is shown with no age.
    for (const auto& c : cases)
        EXPECT_EQ(SettingsView::downloaderStatus(c.version, now), c.expected);
}

TEST(ShellWindows, AddToEditorAppendsSelectsAndSetsUpAnEmptyProject)
{
    Shell shell;
    const MediaClip clip = shell.adopt(TestSupport::videoWithSound(2), QStringLiteral("Talk"));
    TimelineModel* timeline = shell.coordinator->timeline();
    ProjectController* projects = shell.coordinator->projects();

    CaptionStyle style;
    style.look = CaptionStyle::Look::boxed;
    // An in point of −2 and an out point of 99 come back as 0 and the clip's duration. A headline
    // of spaces is stored as no headline. The empty project takes the portrait canvas and turns
    // captions on with this style.
    shell.coordinator->addToEditor(clip, -2, 99, Reframe{}.on(CanvasShape::portrait), style, Headline(QStringLiteral("   ")));
    ASSERT_EQ(timeline->clips().size(), 1);
    EXPECT_EQ(timeline->clips()[0].inPoint, 0);
    EXPECT_DOUBLE_EQ(timeline->clips()[0].outPoint, clip.duration);
    EXPECT_EQ(projects->current().canvas, CanvasShape::portrait);
    EXPECT_TRUE(projects->current().captionsOn);
    EXPECT_EQ(projects->current().captionStyle, style);
    EXPECT_TRUE(projects->current().headline.text.isEmpty());
    ASSERT_TRUE(shell.coordinator->editorWindow());

    // The first clip is selected so the next add can be seen moving the selection to the new clip.
    timeline->setSelectedID(timeline->clips()[0].id);
    // The square framing stays on the new clip only; the project's canvas, set while it was empty,
    // stays portrait.
    shell.coordinator->addToEditor(clip, 0.5, 1.0, Reframe{}.on(CanvasShape::square));
    EXPECT_EQ(projects->current().canvas, CanvasShape::portrait) << "a sequence with clips keeps its canvas";
    ASSERT_EQ(timeline->clips().size(), 2);
    EXPECT_EQ(timeline->selectedID(), timeline->clips()[1].id);
    EXPECT_EQ(timeline->clips()[1].reframe->canvas, CanvasShape::square);

    // A Reframe with no canvas set is stored as no reframe at all.
    shell.coordinator->addToEditor(clip, std::nullopt, std::nullopt, Reframe{});
    EXPECT_FALSE(timeline->clips()[2].reframe) << "an original canvas counts as no framing";
}

TEST(ShellWindows, RemovingAClipInUseAsksFirst)
{
    Shell shell;
    const MediaClip used = shell.adopt(TestSupport::videoWithSound(1), QStringLiteral("Used"));
    const MediaClip unused = shell.adopt(TestSupport::audioOnly(1), QStringLiteral("Unused"));
    shell.coordinator->addToEditor(used);

    shell.alerts->answer = 1; // Cancel
    // With Cancel, the alert is shown and the clip stays in the library.
    shell.coordinator->removeFromLibrary(used.id);
    ASSERT_EQ(shell.alerts->shown.size(), 1);
    EXPECT_EQ(shell.alerts->shown[0].title, QStringLiteral("Remove \u201CUsed\u201D from the library?"));
    EXPECT_EQ(shell.alerts->shown[0].text, QStringLiteral("It is used in 1 project. Those parts will show as missing."));
    EXPECT_TRUE(shell.coordinator->library()->clip(used.id));

    // A second project using the clip, so the next alert counts 2 projects.
    shell.coordinator->projects()->newProject();
    shell.coordinator->addToEditor(used);
    shell.alerts->answer = 0; // Remove
    shell.coordinator->removeFromLibrary(used.id);
    EXPECT_EQ(shell.alerts->shown.last().text, QStringLiteral("It is used in 2 projects. Those parts will show as missing."));
    EXPECT_FALSE(shell.coordinator->library()->clip(used.id));

    // The unused clip is removed with no alert, so the count of shown alerts stays at 2.
    shell.coordinator->removeFromLibrary(unused.id);
    EXPECT_EQ(shell.alerts->shown.size(), 2) << "a clip in no project goes without asking";
    EXPECT_FALSE(shell.coordinator->library()->clip(unused.id));
}

TEST(ShellWindows, SaveFullCopiesToDownloadsOrAlerts)
{
    Shell shell;
    const MediaClip clip = shell.adopt(TestSupport::videoWithSound(1), QStringLiteral("Keeper"));
    // saveFull returns the copy's path, which must exist and be remembered as the last saved path.
    const std::optional<QString> copy = shell.coordinator->saveFull(clip);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(QFile::exists(*copy));
    EXPECT_EQ(shell.coordinator->lastSavedPath(), copy);

    MediaClip gone = clip;
    // A clip whose file is missing gives no path and one alert; the last saved path stays the
    // earlier copy.
    gone.fileURL = QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("missing.mp4")));
    EXPECT_FALSE(shell.coordinator->saveFull(gone));
    ASSERT_EQ(shell.alerts->shown.size(), 1);
    EXPECT_EQ(shell.alerts->shown[0].title, QStringLiteral("Snapkeel"));
    EXPECT_EQ(shell.coordinator->lastSavedPath(), copy);
}

TEST(ShellWindows, WindowsAreReusedAndForgottenOnClose)
{
    Shell shell;
    const MediaClip first = shell.adopt(TestSupport::videoWithSound(1), QStringLiteral("One"));
    const MediaClip second = shell.adopt(TestSupport::audioOnly(1), QStringLiteral("Two"));
    shell.coordinator->showPreview(first);
    // QPointer lets the check after close see whether the old window is gone.
    QPointer<QWidget> preview = shell.coordinator->previewWindow();
    // Moved first, so reuse can be seen to keep the position.
    preview->move(100, 0);
    // A second clip reuses the open preview and retitles it.
    shell.coordinator->showPreview(second);
    EXPECT_EQ(shell.coordinator->previewWindow(), preview.data());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Two"));
    EXPECT_EQ(preview->pos(), QPoint(100, 0)) << "a visible window keeps its place";

    shell.coordinator->showQuickCut(second);
    QWidget* quickCut = shell.coordinator->quickCutWindow();
    ASSERT_TRUE(quickCut);
    // Placed under the preview as far as the (small offscreen) screen allows.
    EXPECT_TRUE(quickCut->screen()->availableGeometry().contains(quickCut->frameGeometry()))
        << quickCut->frameGeometry().x() << "," << quickCut->frameGeometry().y();
    // Quick Cut sits lower than the preview, inside the screen's available area.
    EXPECT_GT(quickCut->frameGeometry().top(), preview->frameGeometry().top());

    preview->close();
    // Deferred deletes are run so the closed preview is destroyed before the coordinator is asked
    // for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shell.coordinator->previewWindow());
    shell.coordinator->showPreview(first);
    EXPECT_TRUE(shell.coordinator->previewWindow());
    EXPECT_NE(shell.coordinator->previewWindow(), preview.data());
}

TEST(ShellWindows, PreviewAsksTheCoordinatorToSaveAndToAddToTheEditor)
{
    Shell shell;
    const MediaClip video = shell.adopt(TestSupport::videoWithSound(2), QStringLiteral("First"));
    shell.coordinator->showPreview(video);
    PreviewWindowController* preview = shell.coordinator->automation().preview();
    ASSERT_TRUE(preview);

    // Saving copies to Downloads and the preview names the copy in a toast.
    preview->model()->actions.saveFull();
    ASSERT_TRUE(shell.coordinator->lastSavedPath());
    EXPECT_TRUE(QFile::exists(*shell.coordinator->lastSavedPath()));
    ASSERT_TRUE(preview->toasts()->current());
    // The toast names the clip in curly quotes: "Saved “First…".
    EXPECT_TRUE(preview->toasts()->current()->text.startsWith(QStringLiteral("Saved \u201CFirst")));

    // Adding to the editor appends the whole clip and opens the editor.
    preview->model()->actions.openEditor();
    ASSERT_EQ(shell.coordinator->timeline()->clips().size(), 1);
    // The whole clip is appended, so the out point equals the clip's duration.
    EXPECT_DOUBLE_EQ(shell.coordinator->timeline()->clips()[0].outPoint, video.duration);
    EXPECT_TRUE(shell.coordinator->editorWindow());

    preview->model()->actions.quickCut();
    EXPECT_TRUE(shell.coordinator->quickCutWindow());

    // Closing forgets the window.
    preview->window()->close();
    // As with the other windows, the deferred delete has to run before the controller is
    // forgotten.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shell.coordinator->automation().preview());
}

TEST(ShellWindows, BrandingIsKeptInTheLibraryFolder)
{
    Shell shell;
    ASSERT_NE(shell.coordinator->branding(), nullptr);
    // absolutePath on both sides normalises the paths before they are compared.
    EXPECT_EQ(QDir(shell.coordinator->branding()->directory()).absolutePath(),
              QDir(shell.folder.filePath(QStringLiteral("Library/Branding"))).absolutePath());
}

TEST(ShellWindows, DownloaderCheckReportsByAlert)
{
    // The server is declared before the Shell, so it is destroyed after it and outlives the
    // coordinator's use of it.
    LocalHttpServer service;
    Shell shell;
    // The release service key points the updater at the local server.
    shell.preferences.setValue(DownloaderUpdater::releaseServiceKey, service.url().toString());

    LocalHttpServer::Response broken;
    broken.status = 500;
    // The latest-release path answers 500, so the check fails with that status.
    service.serve(DownloaderUpdater::latestReleasePath, broken);
    QFuture<void> failing = shell.coordinator->checkDownloaderUpdate();
    ASSERT_TRUE(TestSupport::waitFor(failing, 30000));
    ASSERT_EQ(shell.alerts->shown.size(), 1);
    // One sentence that says what failed, under no title that says it again,
    // with the warning's icon.
    EXPECT_EQ(shell.alerts->shown[0].title, QStringLiteral("Snapkeel"));
    EXPECT_EQ(shell.alerts->shown[0].text,
              QStringLiteral("Could not check for a newer downloader: the server answered with status 500."));
    EXPECT_EQ(shell.alerts->shown[0].style, Alerts::Style::warning);

    LocalHttpServer::Response release;
    release.contentType = "application/json";
    // A release with a tag and two assets, a build and a checksum file, both linked back to the
    // local server.
    const QJsonArray assets{QJsonObject{{"name", DownloaderRelease::buildAssetName()},
                                        {"browser_download_url", service.url(QStringLiteral("/build")).toString()}},
                            QJsonObject{{"name", "SHA2-256SUMS"},
                                        {"browser_download_url", service.url(QStringLiteral("/sums")).toString()}}};
    release.body = QJsonDocument(QJsonObject{{"tag_name", "2099.01.01"}, {"assets", assets}}).toJson();
    service.serve(DownloaderUpdater::latestReleasePath, release);
    // Answer 1 turns the offer down.
    shell.alerts->answer = 1; // Not Now
    // The installed version is read before the check, as the alert quotes it; "unknown" covers
    // none being recorded.
    const QString version = shell.coordinator->updater()->currentVersion().value_or(QStringLiteral("unknown"));
    QFuture<void> available = shell.coordinator->checkDownloaderUpdate();
    ASSERT_TRUE(TestSupport::waitFor(available, 30000));
    ASSERT_EQ(shell.alerts->shown.size(), 2);
    EXPECT_EQ(shell.alerts->shown[1].title, QStringLiteral("Downloader 2099.01.01 is available"));
    EXPECT_EQ(shell.alerts->shown[1].style, Alerts::Style::informational);
    EXPECT_TRUE(shell.alerts->shown[1].text.startsWith(QStringLiteral("You have ") + version + QStringLiteral(". Snapkeel will fetch")))
        << shell.alerts->shown[1].text.toStdString();
    // Turning the offer down means the build is never requested.
    EXPECT_TRUE(service.requests().filter(QStringLiteral("/build")).isEmpty()) << "Not Now installs nothing";
}

// A check asked for while the start-up upkeep runs waits for it and answers
// with what it found, without asking the release service a second time.
TEST(ShellWindows, ACheckDuringTheStartUpUpkeepIsAnswered)
{
    LocalHttpServer service;
    Shell shell;
    shell.preferences.setValue(DownloaderUpdater::releaseServiceKey, service.url().toString());
    LocalHttpServer::Response broken;
    broken.status = 500;
    service.serve(DownloaderUpdater::latestReleasePath, broken);

    // keepCurrent starts the upkeep at once, so the updater reports busy right after.
    QFuture<bool> upkeep = shell.coordinator->updater()->keepCurrent(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(shell.coordinator->updater()->isBusy());
    // The check asked during the upkeep waits for it and reports the same failure.
    QFuture<void> asked = shell.coordinator->checkDownloaderUpdate();
    ASSERT_TRUE(TestSupport::waitFor(asked, 30000));
    EXPECT_TRUE(upkeep.isFinished());
    ASSERT_EQ(shell.alerts->shown.size(), 1);
    EXPECT_EQ(shell.alerts->shown[0].text,
              QStringLiteral("Could not check for a newer downloader: the server answered with status 500."));
    // Only one request reached the release service for both.
    EXPECT_EQ(service.requests().filter(DownloaderUpdater::latestReleasePath).size(), 1);

    // Once the upkeep is done, a check is a check of its own.
    QFuture<void> again = shell.coordinator->checkDownloaderUpdate();
    ASSERT_TRUE(TestSupport::waitFor(again, 30000));
    EXPECT_EQ(shell.alerts->shown.size(), 2);
    // The later check makes a request of its own, the second in all.
    EXPECT_EQ(service.requests().filter(DownloaderUpdater::latestReleasePath).size(), 2);
}

// Keeping the downloader current is nothing the user waits for: at launch it
// starts once the listen or export running by then has ended.
TEST(ShellWindows, TheStartUpUpkeepWaitsForWorkTheUserWaitsFor)
{
    LocalHttpServer service;
    LocalHttpServer::Response broken;
    broken.status = 500;
    service.serve(DownloaderUpdater::latestReleasePath, broken);
    // Urgent work is held in an optional so that reset() ends it partway through the test.
    std::optional<WorkPriority::UrgentWork> listening(std::in_place);
    AppDelegate delegate;
    delegate.coordinator()->preferences()->setValue(DownloaderUpdater::releaseServiceKey, service.url().toString());
    DownloaderUpdater* updater = delegate.coordinator()->updater();
    bool began = false;
    // began latches to true the first time the updater reports busy, and stays true afterwards.
    QObject::connect(updater, &DownloaderUpdater::busyChanged, updater, [&] { began = began || updater->isBusy(); });
    // Launch sets up the start-up upkeep, which must wait while the urgent work is held.
    delegate.didFinishLaunching();
    delegate.coordinator()->showEditor();
    ASSERT_TRUE(delegate.coordinator()->editorWindow());
    // A second of waiting in which the upkeep must not begin.
    QTest::qWait(1000);
    EXPECT_FALSE(began) << "started while the listen ran";

    // Destroying the urgent work is what lets the upkeep begin.
    listening.reset();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return began; }, 10000));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !updater->isBusy(); }, 30000));
    // Lets the delegate end its work before it is destroyed.
    delegate.willTerminate();
}

TEST(ShellWindows, FileActionsImportThenAct)
{
    Shell shell;
    FinderServices services(shell.coordinator);
    const QString notMedia = shell.folder.filePath(QStringLiteral("readme.txt"));
    QFile text(notMedia);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    const QString video = shell.folder.filePath(QStringLiteral("Street.mp4"));
    const QString audio = shell.folder.filePath(QStringLiteral("Voice.mp3"));
    ASSERT_TRUE(QFile::copy(TestSupport::videoWithSound(1), video));
    ASSERT_TRUE(QFile::copy(TestSupport::audioOnly(1), audio));

    // An empty selection changes nothing, not even the launched-with-content flag.
    services.quickCutFiles({});
    EXPECT_FALSE(shell.coordinator->launchedWithContent()) << "an empty selection does nothing";

    // The text file gives one alert; the video and the audio are imported, and Quick Cut opens.
    services.quickCutFiles({notMedia, video, audio});
    EXPECT_TRUE(shell.coordinator->launchedWithContent());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shell.coordinator->quickCutWindow() != nullptr; }, 30000));
    EXPECT_EQ(shell.alerts->shown.size(), 1);
    EXPECT_EQ(shell.coordinator->library()->clips().size(), 2);

    TimelineModel* timeline = shell.coordinator->timeline();
    // The same video twice: the library still holds two clips, and the timeline gains two entries
    // with one source, the last of them selected.
    services.addFilesToEditor({video, video});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return timeline->clips().size() == 2; }, 30000));
    EXPECT_EQ(shell.coordinator->library()->clips().size(), 2) << "the same file is one library clip";
    EXPECT_EQ(timeline->clips()[0].sourceID, timeline->clips()[1].sourceID);
    EXPECT_EQ(timeline->selectedID(), timeline->clips()[1].id);
    EXPECT_TRUE(shell.coordinator->editorWindow());

    // With two files, the preview ends on the last one, "Voice".
    services.previewFiles({video, audio});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shell.coordinator->previewWindow() != nullptr; }, 30000));
    EXPECT_EQ(shell.coordinator->previewWindow()->windowTitle(), QStringLiteral("Voice"));
}

// A file manager opens files with "snapkeel %F": an open that takes none of
// its files ends in one alert naming them, as Open File… does, and no window;
// an open that takes any previews it without an alert.
TEST(ShellWindows, AnOpenThatTakesNoFileSaysSoInOneAlert)
{
    AppDelegate delegate;
    auto* alerts = new RecordingAlerts;
    AppCoordinator* coordinator = delegate.coordinator();
    coordinator->setAlerts(std::unique_ptr<Alerts>(alerts));
    QTemporaryDir folder;
    // notes.mp4 holds text, so its extension alone does not make it media.
    for (const QString& name : {QStringLiteral("notes.mp4"), QStringLiteral("readme.txt")}) {
        QFile text(folder.filePath(name));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not media");
    }
    const QString video = folder.filePath(QStringLiteral("Street.mp4"));
    ASSERT_TRUE(QFile::copy(TestSupport::videoWithSound(1), video));

    // Arguments are parsed as a command line run from the folder, so bare names resolve inside it.
    const auto open = [&](const QStringList& arguments) {
        delegate.handle(SingleInstance::parseArguments(arguments, folder.path()));
    };
    // Three files, none usable: one holds text, one is not media, one does not exist.
    open({QStringLiteral("notes.mp4"), QStringLiteral("readme.txt"), QStringLiteral("missing.mp4")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !alerts->shown.isEmpty(); }, 30000));
    // A short extra wait, so a second alert would show in the count.
    QTest::qWait(100);
    ASSERT_EQ(alerts->shown.size(), 1) << "one alert for the whole open";
    EXPECT_EQ(alerts->shown.first().title, QStringLiteral("Snapkeel"));
    // One line per file, in the order they were given.
    const QStringList reasons = alerts->shown.first().text.split(QLatin1Char('\n'));
    ASSERT_EQ(reasons.size(), 3) << alerts->shown.first().text.toStdString();
    EXPECT_TRUE(reasons.at(0).contains(QStringLiteral("notes.mp4"))) << reasons.at(0).toStdString();
    EXPECT_TRUE(reasons.at(1).contains(QStringLiteral("readme.txt"))) << reasons.at(1).toStdString();
    EXPECT_TRUE(reasons.at(2).contains(QStringLiteral("missing.mp4"))) << reasons.at(2).toStdString();
    // Each line a sentence of its own, none in the system's words, under the
    // warning's icon.
    EXPECT_EQ(reasons.at(2), QStringLiteral("\u201Cmissing.mp4\u201D could not be found."));
    for (const QString& reason : reasons) {
        EXPECT_TRUE(reason.endsWith(QLatin1Char('.'))) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QStringLiteral("No such file"))) << reason.toStdString();
    }
    EXPECT_EQ(alerts->shown.first().style, Alerts::Style::warning);
    // Nothing opened, yet the open still counts as launching with content.
    EXPECT_FALSE(coordinator->hasWorkingWindow());
    EXPECT_TRUE(coordinator->launchedWithContent());

    // Open File… on the same file shows the same alert.
    alerts->file = folder.filePath(QStringLiteral("notes.mp4"));
    QFuture<std::optional<MediaClip>> imported = coordinator->importFile();
    ASSERT_TRUE(TestSupport::waitFor(imported));
    ASSERT_EQ(alerts->shown.size(), 2);
    EXPECT_EQ(alerts->shown.at(1).title, alerts->shown.first().title);
    // Open File… shows the same line that the first file had in the combined alert.
    EXPECT_EQ(alerts->shown.at(1).text, reasons.at(0));

    // Once any file is taken, the preview shows it and nothing is alerted.
    open({QStringLiteral("notes.mp4"), QStringLiteral("Street.mp4")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return coordinator->previewWindow() != nullptr; }, 30000));
    EXPECT_EQ(coordinator->previewWindow()->windowTitle(), QStringLiteral("Street"));
    EXPECT_EQ(alerts->shown.size(), 2);
}

TEST(ShellWindows, ClosingTheLastWindowDoesNotQuit)
{
    AppDelegate delegate;
    delegate.coordinator()->showEditor();
    QWidget* editor = delegate.coordinator()->editorWindow();
    ASSERT_TRUE(editor);
    bool timedOut = false;
    // A local loop whose only planned way out is the 500 ms timer; ending any other way leaves
    // timedOut false.
    QEventLoop loop;
    // The close is queued to run inside the loop, where quitting on the last window would end it.
    QTimer::singleShot(0, editor, [editor] { editor->close(); });
    QTimer::singleShot(500, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(timedOut) << "the application quit when its last window closed";
    EXPECT_FALSE(delegate.coordinator()->editorWindow());
}

// A movie kept out of Downloads is told of in a message that stays until the
// user answers it: a quit closes it without a word (never refusing), and the
// next start tells it again while the movie is still where it said.
TEST(ShellWindows, AKeptMovieIsToldUntilAnsweredEvenAfterARestart)
{
    Shell shell;
    const QString keptFolder = shell.folder.filePath(QStringLiteral("Kept Movies"));
    QDir().mkpath(keptFolder);
    // Creates an empty file in the kept folder and returns it with the reason the notice quotes.
    const auto keep = [&keptFolder](const QString& name) {
        QFile file(keptFolder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return KeptMovie{file.fileName(), QStringLiteral("the disk that holds Downloads is full")};
    };
    const KeptMovie first = keep(QStringLiteral("One.mp4"));
    const KeptMovie second = keep(QStringLiteral("Two.mp4"));
    const KeptMovie removed = keep(QStringLiteral("Three.mp4"));
    for (const KeptMovie& kept : {first, second, removed})
        shell.coordinator->showKeptMovie(kept);
    ASSERT_EQ(shell.coordinator->keptMovieNotices().size(), 3);
    // The notices are not modal, so none blocks other windows.
    EXPECT_FALSE(QApplication::activeModalWidget());

    // The first is answered; the others are still open at quit.
    KeptMovieNotice* answered = shell.coordinator->keptMovieNotices().first();
    EXPECT_EQ(answered->kept(), first);
    // Clicking OK answers this notice only; two stay open.
    for (QPushButton* button : answered->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("OK"))
            button->click();
    EXPECT_EQ(shell.coordinator->keptMovieNotices().size(), 2);
    // Closing all windows must close the open notices, and none may refuse.
    QApplication::closeAllWindows();
    EXPECT_TRUE(shell.coordinator->keptMovieNotices().isEmpty()) << "a message refused the quit";
    // The third file is removed before the restart, so it is not told again.
    QFile::remove(removed.file);

    // The next start: told again is only what was never answered and is still there.
    std::unique_ptr<AppCoordinator> restarted(
        new AppCoordinator(&shell.preferences, shell.folder.filePath(QStringLiteral("Library"))));
    restarted->showUnseenKeptMovies();
    const QList<KeptMovieNotice*> again = restarted->keptMovieNotices();
    // The first was answered and the third's file is gone, so only the second remains.
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first()->kept(), second);
    // The notice quotes the file's name, the folder it is kept in and the reason.
    EXPECT_EQ(again.first()->shownText(),
              QStringLiteral("“Two.mp4” is kept in %1, as the disk that holds Downloads is full.").arg(keptFolder));
}

} // namespace
