// The clip editor's window as the application opens it, with the main menu
// over it: the menu's items reach the editor, and the editor's own keys win
// over the menu's shortcuts.
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include "TestSupport.h"
#include "ActiveWindow.h"
#include "MenuItem.h"
#include "TwoPieceSequence.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using TestSupport::menuItem;

namespace {

class EditorMenuTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TestSupport::waitUntil([this] { return coordinator.library()->pendingEnrichments() == 0; }, 60000);
    }

    EditorWindowController* open()
    {
        coordinator.showEditor();
        auto* controller = qobject_cast<EditorWindowController*>(coordinator.editorController());
        EXPECT_TRUE(controller);
        return controller;
    }

    TimelineModel& timeline() { return *coordinator.timeline(); }

    MediaClip adopt(const QString& path, const QString& title)
    {
        const QFuture<MediaClip> adopted = coordinator.library()->adopt(path, title);
        EXPECT_TRUE(TestSupport::waitFor(adopted, 120000));
        return adopted.result();
    }

    static TimelineClip piece(const MediaClip& source, double in, double out)
    {
        return TimelineClip{QUuid::createUuid(), source.id, in, out, std::nullopt};
    }

    // Two clips on the sequence, loaded into the editor's player.
    void fill(EditorWindowController* controller)
    {
        ASSERT_TRUE(pieces.fill(adopt(TestSupport::videoWithSound(4), QStringLiteral("Four")), timeline(),
                                controller->model()));
    }

    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("settings.ini"))};
    AppCoordinator coordinator{&preferences, folder.filePath(QStringLiteral("Library"))};
    TwoPieceSequence pieces;
};

TEST_F(EditorMenuTest, KeysReachTheEditorBeforeTheMenu)
{
    EditorWindowController* controller = open();
    fill(controller);
    QWidget* window = controller->window();
    ASSERT_TRUE(TestSupport::activateWindow(window));
    const auto press = [window](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, key, modifiers);
    };
    // Two recorded edits, far enough apart not to merge; one Ctrl+Z undoes
    // one of them, not both (the menu's shortcut leaves the key to the editor).
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    timeline().setClock([&now] { return now += 10000; });
    const QList<TimelineClip> start = timeline().clips();
    timeline().remove(pieces.second.id);
    timeline().remove(pieces.first.id);
    ASSERT_TRUE(timeline().clips().isEmpty());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(timeline().clips().size(), 1);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(timeline().clips(), start);
    press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(timeline().clips().size(), 1);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(timeline().clips(), start);

    // Arrows seek the player; with a dialog over the window, keys are left alone.
    QSignalSpy rebuilt(controller->model(), &EditorModel::sequenceRebuilt);
    ASSERT_TRUE(rebuilt.wait(20000));
    PlayerController* player = controller->player();
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(player->currentTime(), 5, 1e-6);
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_NEAR(player->currentTime(), 4.9, 1e-6);
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(player->currentTime(), 3.9, 1e-6);
    // The menu's own Ctrl+B does nothing; the editor's splits.
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(timeline().clips().size(), 3);

    QDialog sheet(window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    EXPECT_TRUE(controller->hasSheet());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(controller->handleKey(&space));
    sheet.hide();
    EXPECT_FALSE(controller->hasSheet());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(controller->handleKey(&escape)); // sequence mode: passed on
}

TEST_F(EditorMenuTest, SplitAtPlayheadFromTheMenuSplitsTheEditorsSequence)
{
    // Before the clip editor was ever opened the item does nothing.
    const MediaClip video = adopt(TestSupport::videoWithSound(4), QStringLiteral("Early"));
    timeline().setClips({piece(video, 0, 4)});
    coordinator.showSettings();
    QWidget* settings = coordinator.settingsWindow();
    QAction* fromSettings = menuItem(settings, QStringLiteral("Split at Playhead"));
    ASSERT_TRUE(fromSettings);
    fromSettings->trigger();
    EXPECT_EQ(timeline().clips().size(), 1);
    EXPECT_FALSE(coordinator.editorWindow());

    // Chosen with the mouse in the editor: its sequence is cut at its playhead.
    EditorWindowController* controller = open();
    fill(controller);
    controller->player()->seek(1.5);
    QAction* fromEditor = menuItem(controller->window(), QStringLiteral("Split at Playhead"));
    ASSERT_TRUE(fromEditor);
    fromEditor->trigger();
    ASSERT_EQ(timeline().clips().size(), 3);
    EXPECT_NEAR(timeline().clips()[0].outPoint, pieces.first.inPoint + 1.5, 0.05);
    EXPECT_NEAR(timeline().clips()[1].inPoint, pieces.first.inPoint + 1.5, 0.05);

    // Pressed in another window while the editor is open: the same.
    QSignalSpy rebuilt(controller->model(), &EditorModel::sequenceRebuilt);
    ASSERT_TRUE(rebuilt.wait(20000));
    controller->player()->seek(4.5);
    ASSERT_TRUE(TestSupport::activateWindow(settings));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : settings, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(timeline().clips().size(), 4);
    EXPECT_NEAR(timeline().clips()[2].outPoint, pieces.second.inPoint + 1.5, 0.05);
}

TEST_F(EditorMenuTest, FileExportSequenceShowsTheEditorAndStartsItsExport)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4), QStringLiteral("Four"));
    timeline().setClips({piece(video, 0.5, 3.5), piece(video, 1, 4)});

    // From another window with no editor open: the editor comes up and the
    // save dialog asks where the sequence goes.
    coordinator.showSettings();
    QAction* exportItem = menuItem(coordinator.settingsWindow(), QStringLiteral("Export Sequence\u2026"));
    ASSERT_TRUE(exportItem);
    QString proposed;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&proposed] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        }
    });
    answer.start(50);
    exportItem->trigger();
    answer.stop();
    EXPECT_EQ(proposed, QStringLiteral("Snapkeel Sequence.mp4"));
    auto* controller = qobject_cast<EditorWindowController*>(coordinator.editorController());
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(controller->model()->exportJob()) << "a cancelled dialog exports nothing";

    // Its key in the editor, where the editor's own keys leave it to the menu:
    // the chosen file is exported.
    const QString saved = folder.filePath(QStringLiteral("Menu.mp4"));
    std::optional<EditorModel::SaveRequest> asked;
    controller->model()->setDestinationChooser([&asked, saved](const EditorModel::SaveRequest& request) {
        asked = request;
        return std::optional(saved);
    });
    QWidget* window = controller->window();
    ASSERT_TRUE(TestSupport::activateWindow(window));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_E, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->format, OutputFormat::mp4);
    EXPECT_TRUE(controller->model()->exportJob());
    EXPECT_TRUE(TestSupport::waitUntil([&saved] { return QFileInfo(saved).size() > 0; }, 120000));
    EXPECT_NEAR(TestSupport::probeDuration(saved), 6, 0.2);
}

// One export at a time: while one runs (here Quick Cut's save, through the
// shared engine) File ▸ Export Sequence… is greyed in every window's menu, as
// the editor's Export button is, and its key asks nothing; it comes back when
// the export ends.
TEST_F(EditorMenuTest, ExportSequenceIsGreyedWhileAnotherExportRuns)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(12), QStringLiteral("Twelve"));
    timeline().setClips({piece(video, 0, 2)});
    EditorWindowController* controller = open();
    coordinator.showSettings();
    const QString title = QStringLiteral("Export Sequence\u2026");
    QAction* inEditor = menuItem(controller->window(), title);
    QAction* inSettings = menuItem(coordinator.settingsWindow(), title);
    ASSERT_TRUE(inEditor && inSettings);
    EXPECT_TRUE(inEditor->isEnabled());
    EXPECT_TRUE(inSettings->isEnabled());
    bool asked = false;
    controller->model()->setDestinationChooser([&asked](const EditorModel::SaveRequest&) {
        asked = true;
        return std::optional<QString>();
    });

    ExportEngine* exporter = coordinator.exporter();
    const ExportEngine::Job job = exporter->start(
        ClipExportRequest{.source = video.exportSource(), .inPoint = 0, .outPoint = 12, .precise = true});
    ASSERT_TRUE(exporter->isBusy());
    EXPECT_FALSE(inEditor->isEnabled());
    EXPECT_FALSE(inSettings->isEnabled());
    QWidget* window = controller->window();
    ASSERT_TRUE(TestSupport::activateWindow(window));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_E, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(controller->model()->exportJob());

    ASSERT_TRUE(TestSupport::waitFor(job->result(), 120000));
    EXPECT_FALSE(exporter->isBusy());
    EXPECT_TRUE(inEditor->isEnabled());
    EXPECT_TRUE(inSettings->isEnabled());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_E,
                    Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(asked);
}

} // namespace
