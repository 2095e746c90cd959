// A quit ends the program from every entry, whatever is on the screen: the
// Clip Editor's export sheet during and after a real export, modal alerts and
// dialogs with their own waits. Each case runs the application's event loop
// as the program does and quits inside it.
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "editor/ExportSheet.h"
#include "export/ExportEngine.h"
#include "export/ExportWorkFolders.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "shell/AppDelegate.h"
#include "shell/MenuBarController.h"
#include "shell/QuitSignals.h"
#include "kit/Alerts.h"
#include "kit/MenuRow.h"

#include "ActiveWindow.h"
#include "MenuItem.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

using TestSupport::menuItem;
using TestSupport::waitUntil;

// Ctrl+Q as a keyboard sends it: to the focused widget of the window.
void pressCtrlQ(QWidget* window)
{
    TestSupport::activateWindow(window);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Q, Qt::ControlModifier);
}

QStringList workFolders()
{
    QStringList found;
    for (const QString& name : QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (ExportWorkFolders::isWorkFolderName(name))
            found << name;
    return found;
}

QStringList shownWindows()
{
    QStringList shown;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window->windowTitle();
    return shown;
}

// The application as the program builds it, its quit at the end of the loop
// included.
class QuitTest : public ::testing::Test {
protected:
    QuitTest() { QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate); }

    AppCoordinator* app() const { return delegate.coordinator(); }
    EditorWindowController* editor() const
    {
        return qobject_cast<EditorWindowController*>(app()->editorController());
    }

    MediaClip adopt(const QString& path)
    {
        const QFuture<MediaClip> adopted = app()->library()->adopt(path);
        EXPECT_TRUE(TestSupport::waitFor(adopted, 120000));
        return adopted.result();
    }

    // A sequence of the clip exported from the editor into the file, the
    // sheet showing it: a long one still running, a short one done.
    QPointer<ExportSheet> exportWithSheet(bool running)
    {
        const MediaClip clip = adopt(running ? TestSupport::videoWithSound(30, 640, 360) : TestSupport::videoWithSound(2));
        QList<TimelineClip> pieces{{QUuid::createUuid(), clip.id, 0, running ? 30.0 : 1.5, std::nullopt}};
        if (running)
            pieces.append({QUuid::createUuid(), clip.id, 0, 30, std::nullopt});
        app()->timeline()->setClips(pieces);
        app()->showEditor();
        if (!editor())
            return nullptr;
        editor()->model()->setDestinationChooser([this](const EditorModel::SaveRequest&) { return std::optional(movie); });
        app()->exportFromEditor();
        QPointer<ExportSheet> sheet = app()->automation().exportSheet();
        if (!sheet)
            return nullptr;
        if (running)
            EXPECT_TRUE(waitUntil([this] { return TestSupport::processTableContains(ffmpegsFolder()); }, 60000));
        else
            EXPECT_TRUE(waitUntil([&sheet] { return sheet && sheet->titleText() == QStringLiteral("Export Complete"); },
                                  120000));
        return sheet;
    }

    static QString ffmpegsFolder() { return QDir::tempPath() + QStringLiteral("/Trimora-sequence-"); }

    struct Loop {
        bool ended = false; // by the quit, not by the watchdog
        int code = -1;
        qint64 sinceQuitMs = -1;
    };

    // The program's event loop, the scenario started in it. The scenario
    // calls quitStarts() as it asks to quit; a loop still running 20 s later
    // is ended from outside.
    Loop runLoop(const std::function<void()>& scenario)
    {
        Loop loop;
        bool watchdog = false;
        QTimer::singleShot(0, qApp, scenario);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&watchdog] {
            watchdog = true;
            QCoreApplication::exit(1);
        });
        limit.start(20000);
        loop.code = QApplication::exec();
        loop.ended = !watchdog;
        if (quitClock.isValid())
            loop.sinceQuitMs = quitClock.elapsed();
        return loop;
    }
    void quitStarts() { quitClock.start(); }

    // What a quit leaves: no window on the screen, no ffmpeg, no work folder,
    // and the sequence's last change in the project file.
    void expectAllEnded(const QPointer<ExportSheet>& sheet, int piecesInProject)
    {
        EXPECT_TRUE(!sheet || !sheet->isVisible()) << "the sheet closes";
        EXPECT_EQ(shownWindows(), QStringList());
        EXPECT_TRUE(waitUntil([] { return !TestSupport::processTableContains(ffmpegsFolder()); }, 5000))
            << "the export's ffmpeg ends";
        // The folder goes once the ended ffmpeg no longer writes into it.
        EXPECT_TRUE(waitUntil([] { return workFolders().isEmpty(); }, 5000)) << workFolders().join(u' ').toStdString();
        const ProjectController* projects = app()->projects();
        EXPECT_EQ(projects->store().load(projects->current().id).clips.size(), piecesInProject);
    }

    // The change the quit must save: one more piece, made just before.
    void changeTheSequence()
    {
        QList<TimelineClip> pieces = app()->timeline()->clips();
        pieces.append(pieces.first());
        pieces.last().id = QUuid::createUuid();
        app()->timeline()->setClips(pieces);
    }

    AppDelegate delegate;
    QTemporaryDir out;
    QString movie = out.filePath(QStringLiteral("Sequence.mp4"));
    QElapsedTimer quitClock;
};

enum class Entry { ctrlQInTheSheet, ctrlQInAPreview, menuInAPreview, panelRow, trayMenu, terminateSignal };

struct QuitCase {
    const char* name;
    bool duringExport;
    Entry entry;
};

class QuitFromEveryEntry : public QuitTest, public ::testing::WithParamInterface<QuitCase> {
protected:
    void ask(Entry entry, const MediaClip& clip)
    {
        switch (entry) {
        case Entry::ctrlQInTheSheet:
            pressCtrlQ(app()->automation().exportSheet());
            break;
        case Entry::ctrlQInAPreview:
        case Entry::menuInAPreview: {
            // A second open raises a preview over the editor and its sheet.
            app()->showPreview(clip);
            QWidget* preview = app()->previewWindow();
            ASSERT_TRUE(preview && preview->isVisible());
            if (entry == Entry::ctrlQInAPreview) {
                pressCtrlQ(preview);
            } else {
                QAction* quit = menuItem(preview, QStringLiteral("Quit Snapkeel"));
                ASSERT_TRUE(quit);
                quit->trigger();
            }
            break;
        }
        case Entry::panelRow: {
            QWidget* panel = delegate.menuBar()->popover();
            panel->adjustSize();
            panel->show();
            MenuRow* row = nullptr;
            for (MenuRow* each : panel->findChildren<MenuRow*>())
                if (each->title() == QStringLiteral("Quit Snapkeel"))
                    row = each;
            ASSERT_TRUE(row);
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
            break;
        }
        case Entry::trayMenu: {
            QMenu status;
            delegate.menuBar()->fillStatusMenu(&status);
            QAction* quit = nullptr;
            for (QAction* action : status.actions())
                if (action->text() == QStringLiteral("Quit Snapkeel"))
                    quit = action;
            ASSERT_TRUE(quit);
            quit->trigger();
            break;
        }
        case Entry::terminateSignal:
            ::raise(SIGTERM);
            break;
        }
    }
};

TEST_P(QuitFromEveryEntry, EndsTheProgramWithTheExportSheetOpen)
{
    const QuitCase c = GetParam();
    const QuitSignals onSignal([this] { delegate.quit(); });
    const QPointer<ExportSheet> sheet = exportWithSheet(c.duringExport);
    ASSERT_TRUE(sheet);
    const MediaClip clip = app()->library()->clips().first();
    const int pieces = int(app()->timeline()->clips().size()) + 1;

    const Loop loop = runLoop([&] {
        changeTheSequence();
        quitStarts();
        ask(c.entry, clip);
    });
    std::printf("%s: the loop ended %lld ms after the quit\n", c.name, static_cast<long long>(loop.sinceQuitMs));
    ASSERT_TRUE(loop.ended) << "the quit was refused";
    EXPECT_EQ(loop.code, 0);
    EXPECT_LT(loop.sinceQuitMs, 3000);
    expectAllEnded(sheet, pieces);
    if (c.duringExport)
        EXPECT_FALSE(QFileInfo::exists(movie)) << "a stopped export leaves no movie";
    else
        EXPECT_GT(QFileInfo(movie).size(), 0) << "a finished one keeps its movie";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, QuitFromEveryEntry,
    ::testing::Values(QuitCase{"DuringCtrlQInTheSheet", true, Entry::ctrlQInTheSheet},
                      QuitCase{"DuringCtrlQInAPreview", true, Entry::ctrlQInAPreview},
                      QuitCase{"DuringMenuInAPreview", true, Entry::menuInAPreview},
                      QuitCase{"DuringPanelRow", true, Entry::panelRow},
                      QuitCase{"DuringTrayMenu", true, Entry::trayMenu},
                      QuitCase{"DuringSigterm", true, Entry::terminateSignal},
                      QuitCase{"AfterCtrlQInAPreview", false, Entry::ctrlQInAPreview},
                      QuitCase{"AfterCtrlQInTheSheet", false, Entry::ctrlQInTheSheet},
                      QuitCase{"AfterSigterm", false, Entry::terminateSignal}),
    [](const auto& info) { return std::string(info.param.name); });

// A modal wait on the stack (an alert's, a dialog's) ends with the quit, and
// what asked for it hears "dismissed", never its first button.
enum class Wait { alertOverTheSheet, questionOverTheSheet, exportDestination, openFile, wordFixing };

struct WaitCase {
    const char* name;
    Wait wait;
};

class QuitDuringAModalWait : public QuitTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(QuitDuringAModalWait, CtrlQInItEndsTheProgram)
{
    const WaitCase c = GetParam();
    QPointer<ExportSheet> sheet;
    if (c.wait == Wait::alertOverTheSheet || c.wait == Wait::questionOverTheSheet) {
        sheet = exportWithSheet(false);
        ASSERT_TRUE(sheet);
    } else {
        const MediaClip clip = adopt(TestSupport::videoWithSound(2));
        app()->timeline()->setClips({{QUuid::createUuid(), clip.id, 0, 1.5, std::nullopt}});
        app()->showEditor();
        ASSERT_TRUE(editor());
    }
    const int pieces = int(app()->timeline()->clips().size()) + 1;

    // Whatever comes up modal next takes Ctrl+Q in its focused widget.
    QString keyedIn;
    QTimer pressInTheWait;
    QObject::connect(&pressInTheWait, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (c.wait == Wait::wordFixing)
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == QStringLiteral("Fix Words"))
                    modal = window;
        if (!modal || modal == sheet.data())
            return;
        pressInTheWait.stop();
        keyedIn = QString::fromLatin1(modal->metaObject()->className());
        quitStarts();
        pressCtrlQ(modal);
    });
    int answer = -1;
    std::optional<MediaClip> imported;
    const Loop loop = runLoop([&] {
        changeTheSequence();
        pressInTheWait.start(20);
        switch (c.wait) {
        case Wait::alertOverTheSheet:
            app()->alerts().inform(QStringLiteral("The clip could not be read"), QStringLiteral("It ends early."));
            break;
        case Wait::questionOverTheSheet:
            answer = app()->alerts().ask(QStringLiteral("Remove it?"), QStringLiteral("It is used."),
                                         {QStringLiteral("Remove"), QStringLiteral("Cancel")});
            break;
        case Wait::exportDestination:
            // The editor's own save dialog, as Ctrl+Shift+E opens it.
            app()->exportFromEditor();
            break;
        case Wait::openFile:
            app()->importFile().then(qApp, [&imported](std::optional<MediaClip> clip) { imported = clip; });
            break;
        case Wait::wordFixing:
            app()->timeline()->setSelectedID(app()->timeline()->clips().first().id);
            editor()->model()->fixWords();
            break;
        }
    });
    std::printf("%s: Ctrl+Q in %s, the loop ended %lld ms after it\n", c.name, qPrintable(keyedIn),
                static_cast<long long>(loop.sinceQuitMs));
    ASSERT_FALSE(keyedIn.isEmpty()) << "nothing modal came up";
    ASSERT_TRUE(loop.ended) << "the quit was refused";
    EXPECT_EQ(loop.code, 0);
    EXPECT_LT(loop.sinceQuitMs, 3000);
    EXPECT_NE(answer, 0) << "the quit chose the question's first button";
    EXPECT_FALSE(imported);
    expectAllEnded(sheet, pieces);
    if (c.wait == Wait::exportDestination) {
        EXPECT_FALSE(editor() && editor()->model()->exportJob()) << "a dismissed save dialog exports nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, QuitDuringAModalWait,
                         ::testing::Values(WaitCase{"AlertOverTheSheet", Wait::alertOverTheSheet},
                                           WaitCase{"QuestionOverTheSheet", Wait::questionOverTheSheet},
                                           WaitCase{"ExportDestination", Wait::exportDestination},
                                           WaitCase{"OpenFile", Wait::openFile},
                                           WaitCase{"WordFixing", Wait::wordFixing}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
