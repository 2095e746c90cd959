/*
 * Builds the clip editor window around a player and an editor model of its own, with the library
 * sidebar and the inspector as the outer columns of the view's splitter. It follows the model:
 * each new export job gets an export sheet, and a word-fixing sheet stays open while the model
 * fixes words. Keys go through the editor key map to the model, the player, the project controller
 * or the timeline, but none are handled while a modal widget or a visible dialog is over the
 * window. On close it saves the frame and the project, then stops the model and empties the player
 * before the base class's close.
 */
#include "editor/EditorWindowController.h"

#include "editor/ExportSheet.h"
#include "editor/InspectorView.h"
#include <QSplitter>

#include "captions/WordFixingSheet.h"
#include "editor/EditorKeyMap.h"
#include "editor/EditorModel.h"
#include "editor/EditorView.h"
#include "editor/ExportDestinationDialog.h"
#include "library/PlayerController.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QSettings>
#include <QVBoxLayout>

EditorWindowController::Style EditorWindowController::windowStyle()
{
    Style style;
    style.fullSizeContent = true;
    style.minSize = minimumSize;
    return style;
}

// Members are initialised in their declared order, so the player exists before the model that is
// given it, and the model exists before the views built on it.
EditorWindowController::EditorWindowController(const EditorServices& services, QObject* parent)
    : ClipWindowController(QStringLiteral("Clip Editor"), defaultSize, windowStyle(), nullptr, parent)
    , m_services(services)
    , m_player(new PlayerController(services.playerOptions, this))
    , m_model(new EditorModel(services, m_player, this))
    , m_view(new EditorView(m_model))
    , m_sidebar(new LibrarySidebar(m_model, {}))
    , m_inspector(new InspectorView(m_model))
{
    m_sidebar->setMinimumWidth(sidebarMinimum);
    m_sidebar->setMaximumWidth(sidebarMaximum);
    // The sidebar goes in front of the view's centre, which becomes index 1, and the inspector is
    // appended as index 2.
    m_view->columns()->insertWidget(0, m_sidebar);
    m_inspector->setLeastWidth(inspectorMinimum);
    m_inspector->setMaximumWidth(inspectorMaximum);
    m_view->columns()->addWidget(m_inspector);
    // Only the centre grows or shrinks when the window is resized. At the default width it starts
    // at 1180 − 236 − 280 = 664.
    m_view->columns()->setStretchFactor(0, 0);
    m_view->columns()->setStretchFactor(1, 1);
    m_view->columns()->setStretchFactor(2, 0);
    // The centre takes what the side columns leave at their first widths.
    m_view->columns()->setSizes({sidebarIdeal, defaultSize.width() - sidebarIdeal - inspectorIdeal, inspectorIdeal});
    // Starts from the model's current choice, then follows each change.
    m_inspector->setVisible(m_model->showInspector());
    connect(m_model, &EditorModel::showInspectorChanged, m_inspector, &QWidget::setVisible);
    connect(m_model, &EditorModel::exportJobChanged, this, [this] {
        const std::optional<EditorModel::OpenExport>& job = m_model->exportJob();
        // A sheet that is closing (its export ended in this same turn) is
        // not this job's: the new job gets a sheet of its own.
        if (!job || (m_exportSheet && m_exportSheet->job() == *job))
            return;
        // Parented to the window and deleted once finished, so the QPointer member becomes null
        // after the sheet is gone.
        m_exportSheet = new ExportSheet(*job, m_model, window());
        m_exportSheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_exportSheet, &QDialog::finished, m_exportSheet, &QObject::deleteLater);
        m_exportSheet->open();
    });
    connect(m_model, &EditorModel::wordFixerChanged, this, &EditorWindowController::followWordFixer);
    QWidget* frame = window();
    frame->layout()->addWidget(m_view);
    // The window keeps its own name before the project's, so the window list
    // and the log still name the editor; the toolbar shows the project alone.
    const auto title = [frame](const QString& project) {
        frame->setWindowTitle(QStringLiteral("Clip Editor — ") + project);
    };
    title(m_view->titleText());
    connect(m_view, &EditorView::titleChanged, frame, title);
    // The frame is restored only when preferences exist and hold a saved frame. Otherwise the
    // window keeps its default size.
    if (m_services.preferences) {
        const QByteArray saved = m_services.preferences->value(frameKey).toByteArray();
        if (!saved.isEmpty())
            frame->restoreGeometry(saved);
    }
    // The model gets the save dialog only when the services supply no chooser. If the frame is
    // gone, the dialog opens without a parent and is modal to the application.
    if (!m_services.chooseExportDestination) {
        const QPointer<QWidget> parent(frame);
        m_model->setDestinationChooser([parent](const ExportDestinationRequest& request) {
            return ExportDestinationDialog::ask(request, parent);
        });
    }
    // The key callbacks can outlive the controller. Through the QPointer they return false once it
    // is destroyed.
    const QPointer<EditorWindowController> self(this);
    keyHandler = [self](QKeyEvent* event) { return self && self->handleKey(event); };
    // Only claims a key, without acting on it: there must be no sheet, and the key map must have a
    // command for the key in the current mode.
    keyClaim = [self](const QKeyEvent* event) {
        return self && !self->hasSheet() &&
               EditorKeyMap::match(event->key(), event->modifiers(),
                                   self->m_model->mode() == EditorModel::ViewMode::clip)
                       .command != EditorKeyMap::Command::none;
    };
    // Started last, once the sheets' connections and the destination chooser are in place.
    m_model->start();
}

EditorWindowController::~EditorWindowController() = default;

// Opens at most one word-fixing sheet while the model has a fixer, and closes it when the fixer
// goes. A change while a sheet is already open does nothing.
void EditorWindowController::followWordFixer()
{
    CaptionController* fixer = m_model->wordFixer();
    if (!fixer) {
        if (m_wordSheet)
            m_wordSheet->close();
        return;
    }
    if (m_wordSheet)
        return;
    const QPointer<EditorModel> model(m_model);
    // Without a selected piece there is nothing to fix: the sheet stays empty.
    const std::optional<TimelineClip> clip = m_model->selectedClip();
    // With no selected clip, the sheet gets a null fixer and in and out points of 0.
    auto* sheet = new WordFixingSheet(clip ? fixer : nullptr, clip ? clip->inPoint : 0, clip ? clip->outPoint : 0,
                                      m_player,
                                      [model] {
                                          if (model)
                                              model->finishFixingWords();
                                      },
                                      window());
    // However the sheet goes, the model stops fixing (the words are read again).
    connect(sheet, &QDialog::finished, m_model, [model] {
        if (model && model->wordFixer())
            model->finishFixingWords();
    });
    m_wordSheet = sheet;
    sheet->open();
}

void EditorWindowController::setLibraryActions(LibrarySidebar::AppActions actions)
{
    // The link action is read before the struct is moved into the sidebar. Reversing the order
    // would read a moved-from value.
    m_view->setNewClipFromLink(actions.newClipFromLink);
    m_sidebar->setActions(std::move(actions));
}

// True when another modal widget is active, or when any dialog child of the window is visible.
// With no frame and no other modal widget, it is false.
bool EditorWindowController::hasSheet() const
{
    const QWidget* frame = window();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != frame)
        return true;
    if (!frame)
        return false;
    const auto dialogs = frame->findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog* dialog) { return dialog->isVisible(); });
}

// Every mapped command consumes the key, even when its target (projects, timeline) is absent. Only
// an unmapped key returns false. A seek adds found.seekStep to the current time, so the step's
// sign gives the direction.
bool EditorWindowController::handleKey(QKeyEvent* event)
{
    if (hasSheet())
        return false;
    using EditorKeyMap::Command;
    const EditorKeyMap::Match found =
        EditorKeyMap::match(event->key(), event->modifiers(), m_model->mode() == EditorModel::ViewMode::clip);
    TimelineModel* timeline = m_services.timeline;
    switch (found.command) {
    case Command::none:
        return false;
    case Command::playPause:
        if (m_player->isPlaying())
            m_player->player()->pause();
        else
            m_player->play();
        break;
    case Command::removeSelected:
        m_model->removeSelected();
        break;
    case Command::showSequence:
        m_model->enterSequenceMode();
        break;
    case Command::seek:
        m_player->seek(m_player->currentTime() + found.seekStep);
        break;
    case Command::moveEarlier:
        m_model->moveSelected(-1);
        break;
    case Command::moveLater:
        m_model->moveSelected(1);
        break;
    case Command::setIn:
        m_model->setIn();
        break;
    case Command::importFile:
        m_model->importFile();
        break;
    case Command::setOut:
        m_model->setOut();
        break;
    case Command::split:
        m_model->splitAtPlayhead();
        break;
    case Command::newProject:
        if (m_services.projects)
            m_services.projects->newProject();
        break;
    case Command::undo:
        if (timeline)
            timeline->undo();
        break;
    case Command::redo:
        if (timeline)
            timeline->redo();
        break;
    }
    return true;
}

// The geometry is saved while the window still exists. The model and the player are shut down
// before the base class finishes the close.
void EditorWindowController::windowWillClose()
{
    if (m_services.preferences && window())
        m_services.preferences->setValue(frameKey, window()->saveGeometry());
    if (m_services.projects)
        m_services.projects->saveNow();
    m_model->stop();
    m_player->invalidate();
    ClipWindowController::windowWillClose();
}
