/*
 * Fills one window's menu bar with the application, File, Edit and Window menus. Coordinator
 * actions are wrapped so that a triggered item does nothing once the guarded coordinator is gone.
 * Edit items act on the timeline when this window is the editor, and otherwise on the focused
 * QLineEdit or QTextEdit. Some items stay current: Export follows the exporter's busy state, Undo
 * and Redo enablement is recomputed each time Edit opens, and the list of open windows is rebuilt
 * each time Window opens.
 */
#include "shell/MainMenu.h"

#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "shell/AppUpdater.h"
#include "kit/MenuText.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QWidget>

namespace {

QAction* item(QMenu* menu, const QString& title, const QKeySequence& keys, std::function<void()> handler)
{
    // An empty key sequence leaves the item without a shortcut. The handler is connected with the
    // action itself as context, so the connection ends with the action.
    QAction* action = menu->addAction(title);
    if (!keys.isEmpty())
        action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    return action;
}

// The focused text field, for the standard editing items.
template <typename Call> void onFocusedText(Call call)
{
    // Any other focused widget, or no focus at all, makes the editing items do nothing.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        call(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        call(text);
}

} // namespace

namespace MainMenu {

void install(AppCoordinator* coordinator, QMenuBar* bar, QWidget* window)
{
    QPointer<AppCoordinator> c(coordinator);
    // with wraps a coordinator call into a parameterless handler that skips the call once the
    // coordinator is destroyed.
    const auto with = [c](auto f) {
        return [c, f] {
            if (c)
                f(c.data());
        };
    };
    const auto openFile = with([](AppCoordinator* co) {
        // The import can finish after the coordinator is gone, so the preview is shown only while
        // guard is alive and a clip was returned.
        QPointer<AppCoordinator> guard(co);
        co->importFile().then(co, [guard](std::optional<MediaClip> clip) {
            if (guard && clip)
                guard->showPreview(*clip);
        });
    });

    QMenu* app = bar->addMenu(QStringLiteral("Snapkeel"));
    item(app, QStringLiteral("About Snapkeel"), {}, [window] {
        QMessageBox::about(window, QStringLiteral("About Snapkeel"),
                           QStringLiteral("Snapkeel ") + QApplication::applicationVersion() +
                               QStringLiteral("\nShort vertical clips from online videos and your own media."));
    });
    app->addSeparator();
    item(app, QStringLiteral("Settings\u2026"), QKeySequence(QStringLiteral("Ctrl+,")), with([](AppCoordinator* co) { co->showSettings(); }));
    // The Check for Updates item exists only if an update controller is present when the menu is
    // built; the handler looks the controller up again before using it.
    if (coordinator->appUpdater()->controller())
        item(app, QStringLiteral("Check for Updates\u2026"), {}, with([](AppCoordinator* co) {
                 if (AppUpdateController* controller = co->appUpdater()->controller())
                     controller->checkForUpdates();
             }));
    item(app, QStringLiteral("Check for Downloader Update\u2026"), {}, with([](AppCoordinator* co) { co->checkDownloaderUpdate(); }));
    app->addSeparator();
    // Hiding other applications has no meaning here; hiding this window does.
    item(app, QStringLiteral("Hide Snapkeel"), QKeySequence(QStringLiteral("Ctrl+H")), [window] { window->showMinimized(); });
    app->addSeparator();
    item(app, QStringLiteral("Quit Snapkeel"), QKeySequence(QStringLiteral("Ctrl+Q")), with([](AppCoordinator* co) { co->quit(); }));

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    item(file, QStringLiteral("New Project"), QKeySequence(QStringLiteral("Ctrl+N")), with([](AppCoordinator* co) {
             co->showEditor();
             co->projects()->newProject();
         }));
    item(file, QStringLiteral("Open File\u2026"), QKeySequence(QStringLiteral("Ctrl+O")), openFile);
    item(file, QStringLiteral("New Clip from Link\u2026"), QKeySequence(QStringLiteral("Ctrl+L")),
         with([](AppCoordinator* co) { co->showSectionPicker(std::nullopt, std::nullopt, false); }));
    file->addSeparator();
    QAction* exportSequence = item(file, QStringLiteral("Export Sequence\u2026"), QKeySequence(QStringLiteral("Shift+Ctrl+E")),
                                   with([](AppCoordinator* co) { co->exportFromEditor(); }));
    // One export at a time: while one runs (from any window) the item is
    // greyed, as the editor's Export button is.
    ExportEngine* exporter = coordinator->exporter();
    // Runs on every exporter phase change and once right away, so the item starts in the correct
    // enabled state.
    const auto followExporter = [exportSequence, exporter] { exportSequence->setEnabled(!exporter->isBusy()); };
    QObject::connect(exporter, &ExportEngine::phaseChanged, exportSequence, followExporter);
    followExporter();
    file->addSeparator();
    item(file, QStringLiteral("Close Window"), QKeySequence(QStringLiteral("Ctrl+W")), [window] { window->close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    QAction* undo = item(edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), with([window](AppCoordinator* co) {
                             // Timeline undo applies only in the editor window's own menu bar; in
                             // other windows Undo goes to the focused text field.
                             if (window == co->editorWindow())
                                 co->timeline()->undo();
                             else
                                 onFocusedText([](auto* field) { field->undo(); });
                         }));
    QAction* redo = item(edit, QStringLiteral("Redo"), QKeySequence(QStringLiteral("Shift+Ctrl+Z")), with([window](AppCoordinator* co) {
                             if (window == co->editorWindow())
                                 co->timeline()->redo();
                             else
                                 onFocusedText([](auto* field) { field->redo(); });
                         }));
    QObject::connect(edit, &QMenu::aboutToShow, edit, [c, window, undo, redo] {
        const bool editor = c && window == c->editorWindow();
        // Outside the editor both items stay enabled, because a text field's undo and redo
        // availability is not checked.
        undo->setEnabled(!editor || c->timeline()->canUndo());
        redo->setEnabled(!editor || c->timeline()->canRedo());
    });
    edit->addSeparator();
    // Splitting belongs to the clip editor, from whichever window asks;
    // without an editor nothing happens. Inside the editor its own key map
    // takes Ctrl+B first.
    item(edit, QStringLiteral("Split at Playhead"), QKeySequence(QStringLiteral("Ctrl+B")), with([](AppCoordinator* co) {
             // The cast yields null when no editor controller exists, in which case nothing is
             // split.
             if (auto* editor = qobject_cast<EditorWindowController*>(co->editorController()))
                 editor->model()->splitAtPlayhead();
         }));
    edit->addSeparator();
    item(edit, QStringLiteral("Cut"), QKeySequence::Cut, [] { onFocusedText([](auto* field) { field->cut(); }); });
    item(edit, QStringLiteral("Copy"), QKeySequence::Copy, [] { onFocusedText([](auto* field) { field->copy(); }); });
    item(edit, QStringLiteral("Paste"), QKeySequence::Paste, [] { onFocusedText([](auto* field) { field->paste(); }); });
    item(edit, QStringLiteral("Select All"), QKeySequence::SelectAll, [] { onFocusedText([](auto* field) { field->selectAll(); }); });

    QMenu* windows = bar->addMenu(QStringLiteral("Window"));
    item(windows, QStringLiteral("Minimize"), QKeySequence(QStringLiteral("Ctrl+M")), [window] { window->showMinimized(); });
    // Zoom toggles: a maximized window returns to its normal size, and any other window is
    // maximized.
    item(windows, QStringLiteral("Zoom"), {}, [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });
    windows->addSeparator();
    item(windows, QStringLiteral("Clip Editor"), QKeySequence(QStringLiteral("Ctrl+0")), with([](AppCoordinator* co) { co->showEditor(); }));
    // The panel item appears only without a system tray, and it calls showPopover only when that
    // function has been set.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        item(windows, QStringLiteral("Snapkeel Panel"), {}, with([](AppCoordinator* co) {
                 if (co->showPopover)
                     co->showPopover();
             }));
    // The open windows, listed each time the menu opens.
    QObject::connect(windows, &QMenu::aboutToShow, windows, [windows, c] {
        // Entries tagged openWindow, the separator included, come from the previous opening and
        // are removed before the list is rebuilt.
        for (QAction* action : windows->actions())
            if (action->property("openWindow").toBool())
                windows->removeAction(action), action->deleteLater();
        if (!c)
            return;
        bool first = true;
        // Windows are listed in this fixed order, with closed ones skipped; the separator is added
        // only before the first window present, so no open windows means no separator.
        for (QWidget* open : {c->editorWindow(), c->previewWindow(), c->quickCutWindow(), c->pickerWindow(), c->settingsWindow()}) {
            if (!open)
                continue;
            if (first) {
                windows->addSeparator()->setProperty("openWindow", true);
                first = false;
            }
            // The entry can be triggered after its window has been deleted, so target is guarded
            // and checked before the window is shown, raised and activated.
            QPointer<QWidget> target(open);
            QAction* entry = windows->addAction(MenuText::fromTitle(open->windowTitle(), windows->font()), windows, [target] {
                if (target) {
                    target->show();
                    target->raise();
                    target->activateWindow();
                }
            });
            entry->setProperty("openWindow", true);
        }
    });
}

} // namespace MainMenu
