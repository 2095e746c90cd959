/*
 * Gives a script running inside the application reach into the coordinator's open windows and
 * models, and reports what those windows still change on screen. Every lookup goes through m_app,
 * a QPointer, so it yields null once the coordinator is gone. waitingFor polls the library's
 * enrichment, the timeline's open undo step, the editor's sequence, reframe drawing and each open
 * player, and names whatever is unsettled. playerWaitingFor keeps per-engine state in m_seen
 * between calls, so a caller polls the same Automation until the string comes back empty.
 */
#include "shell/Automation.h"

#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "editor/ExportSheet.h"
#include "library/ClipLibrary.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "library/PreviewWindowController.h"
#include "picker/SectionPickerModel.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "reframe/ReframePreview.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "shell/WindowRegistry.h"

#include <QStringList>

using Window = WindowRegistry::Kind;

PreviewWindowController* Automation::preview() const
{
    // controller<T> looks the window up by its registry kind; a null coordinator short-circuits
    // before the registry is touched.
    return m_app ? m_app->m_windows->controller<PreviewWindowController>(Window::preview) : nullptr;
}

QuickCutWindowController* Automation::quickCut() const
{
    return m_app ? m_app->m_windows->controller<QuickCutWindowController>(Window::quickCut) : nullptr;
}

EditorWindowController* Automation::editor() const
{
    return m_app ? m_app->m_windows->controller<EditorWindowController>(Window::editor) : nullptr;
}

SectionPickerModel* Automation::picker() const
{
    return m_app ? m_app->m_pickerModel.data() : nullptr;
}

ExportSheet* Automation::exportSheet() const
{
    // Null when the editor is closed or has no window yet; otherwise the first visible ExportSheet
    // child of that window is returned.
    const EditorWindowController* controller = editor();
    QWidget* window = controller ? controller->window() : nullptr;
    if (!window)
        return nullptr;
    // A finished sheet hides at once and goes a turn later.
    for (ExportSheet* sheet : window->findChildren<ExportSheet*>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

ViewerDecorations* Automation::decorations() const
{
    return m_app ? m_app->m_decorations : nullptr;
}

void Automation::showAt(PlayerController* player, double seconds, bool playing)
{
    if (player)
        player->showAt(seconds, playing);
}

QString Automation::playerWaitingFor(const PlayerController* player)
{
    const MediaPlayer* engine = player ? player->player() : nullptr;
    // No engine, an invalid one or one without an item gives "", so such a player never holds a
    // wait up.
    if (!engine || !engine->isValid() || !engine->hasItem())
        return {};
    if (!engine->isOpened())
        return QStringLiteral("its item to open");
    if (engine->isSeeking())
        return QStringLiteral("a seek to land");
    // Sound-only items report an empty video size, which skips both picture checks and goes
    // straight to the quiet timer.
    const bool picture = !engine->videoSize().isEmpty();
    if (picture && engine->currentFrame().isNull())
        return QStringLiteral("its first picture");
    // A playing one shows what comes.
    if (picture && engine->isPlaying())
        return {};
    // Paused, or sound alone: settled once nothing new came for a moment
    // (the picture's size may be told just after the item opened).
    Seen& seen = m_seen[engine];
    // Keyed by the engine's address; the first look starts the timer, and any change in frame
    // count or picture size restarts it. Example: frames 40 at 0 ms and still 40 at 100 ms gives
    // 100 < 150, so waiting; still 40 at 160 ms gives "". Had frames reached 41 at 120 ms, the
    // timer would restart there.
    if (!seen.since.isValid() || seen.frames != engine->frameCount() || seen.size != engine->videoSize()) {
        seen.frames = engine->frameCount();
        seen.size = engine->videoSize();
        seen.since.start();
    }
    return seen.since.elapsed() < quietMilliseconds ? QStringLiteral("its pictures to stop coming") : QString();
}

QString Automation::waitingFor()
{
    if (!m_app)
        return {};
    QStringList waiting;
    // Appends "name (reason)" only when the player has a reason, so settled players add nothing.
    const auto playerOf = [this, &waiting](const PlayerController* controller, const QString& name) {
        if (const QString what = playerWaitingFor(controller); !what.isEmpty())
            waiting.append(QStringLiteral("%1 (%2)").arg(name, what));
    };
    const QuickCutWindowController* quickCutWindow = quickCut();
    const EditorWindowController* editorWindow = editor();
    // Quick Cut and the editor draw the clips' filmstrips and waveforms.
    const ClipLibrary* library = m_app->library();
    // Pending enrichments count only while Quick Cut or the editor is open, because only those
    // windows draw the results.
    if (library && library->pendingEnrichments() > 0 && (quickCutWindow || editorWindow))
        waiting.append(QStringLiteral("the library's filmstrips and waveforms"));
    // Each scripted edit is a step of its own in the undo history, as a
    // person's edits are: the next one waits until the last one's step has
    // closed.
    if (const TimelineModel* timeline = m_app->timeline(); timeline && timeline->joinsLastStep())
        waiting.append(QStringLiteral("the last edit's undo step to close"));
    if (const PreviewWindowController* previewWindow = preview())
        playerOf(previewWindow->player(), QStringLiteral("the preview's player"));
    if (const QuickCutModel* model = quickCutWindow ? quickCutWindow->model() : nullptr) {
        playerOf(model->player(), QStringLiteral("Quick Cut's player"));
        if (model->preview() && model->preview()->isDrawing())
            waiting.append(QStringLiteral("Quick Cut's framed picture"));
    }
    if (const EditorModel* model = editorWindow ? editorWindow->model() : nullptr) {
        // Sequence building or a dirty sequence matters only in sequence view mode; in other modes
        // it does not hold the wait.
        if (model->mode() == EditorModel::ViewMode::sequence
            && (model->isBuildingSequence() || model->isSequenceDirty()))
            waiting.append(QStringLiteral("the editor's sequence"));
        playerOf(model->player(), QStringLiteral("the editor's player"));
        if (model->preview() && model->preview()->isDrawing())
            waiting.append(QStringLiteral("the editor's framed picture"));
    }
    if (const SectionPickerModel* model = picker())
        playerOf(model->player(), QStringLiteral("the picker's player"));
    // An empty list joins to "", which means settled; otherwise, for example, "the preview's
    // player (a seek to land), Quick Cut's framed picture".
    return waiting.join(QStringLiteral(", "));
}
