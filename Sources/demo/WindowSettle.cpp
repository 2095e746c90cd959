#include "demo/WindowSettle.h"

#include "demo/DemoError.h"
#include "demo/DemoMode.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "library/PreviewWindowController.h"
#include "picker/SectionPickerModel.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "reframe/ReframePreview.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <memory>

namespace WindowSettle {

namespace {

QDeadlineTimer deadline(double seconds)
{
    return QDeadlineTimer(static_cast<qint64>(seconds * 1000));
}

} // namespace

DemoTask until(DemoRun& run, std::function<QString()> waitingFor, QString step, double limit)
{
    const QDeadlineTimer timer = deadline(limit);
    int settledLooks = 0;
    // What was awaited last, for the error: the look the limit ends on may
    // just have found nothing.
    QString awaited = QStringLiteral("the windows to settle");
    for (;;) {
        const QString waiting = waitingFor();
        settledLooks = waiting.isEmpty() ? settledLooks + 1 : 0;
        if (settledLooks >= 2)
            co_return;
        if (!waiting.isEmpty())
            awaited = waiting;
        if (timer.hasExpired())
            throw DemoError(
                QStringLiteral("%1: still waiting for %2 after %3 s").arg(step, awaited, DemoText::number(limit)));
        co_await run.pause(lookSeconds);
    }
}

QString WindowsWaiting::player(const PlayerController* player)
{
    const MediaPlayer* engine = player ? player->player() : nullptr;
    if (!engine || !engine->isValid() || !engine->hasItem())
        return {};
    if (!engine->isOpened())
        return QStringLiteral("its item to open");
    if (engine->isSeeking())
        return QStringLiteral("a seek to land");
    const bool picture = !engine->videoSize().isEmpty();
    if (picture && engine->currentFrame().isNull())
        return QStringLiteral("its first picture");
    // A playing one shows what comes.
    if (picture && engine->isPlaying())
        return {};
    // Paused, or sound alone: settled once nothing new came for a moment
    // (the picture's size may be told just after the item opened).
    Seen& seen = m_seen[engine];
    if (!seen.since.isValid() || seen.frames != engine->frameCount() || seen.size != engine->videoSize()) {
        seen.frames = engine->frameCount();
        seen.size = engine->videoSize();
        seen.since.start();
    }
    return seen.since.elapsed() < quietMilliseconds ? QStringLiteral("its pictures to stop coming") : QString();
}

QString WindowsWaiting::operator()(AppCoordinator* coordinator)
{
    if (!coordinator)
        return {};
    QStringList waiting;
    const auto playerOf = [this, &waiting](const PlayerController* controller, const QString& name) {
        if (const QString what = player(controller); !what.isEmpty())
            waiting.append(QStringLiteral("%1 (%2)").arg(name, what));
    };
    // Quick Cut and the editor draw the clips' filmstrips and waveforms.
    const ClipLibrary* library = coordinator->library();
    if (library && library->pendingEnrichments() > 0
        && (coordinator->quickCutController() || coordinator->editorController()))
        waiting.append(QStringLiteral("the library's filmstrips and waveforms"));
    // Each edit of the tour is a step of its own in the undo history, as a
    // person's edits are: the next one waits until the last one's step has
    // closed.
    if (const TimelineModel* timeline = coordinator->timeline(); timeline && timeline->joinsLastStep())
        waiting.append(QStringLiteral("the last edit's undo step to close"));
    if (const PreviewWindowController* preview = coordinator->previewController())
        playerOf(preview->player(), QStringLiteral("the preview's player"));
    if (const auto* quickCut = qobject_cast<QuickCutWindowController*>(coordinator->quickCutController())) {
        if (const QuickCutModel* model = quickCut->model()) {
            playerOf(model->player(), QStringLiteral("Quick Cut's player"));
            if (model->preview() && model->preview()->isDrawing())
                waiting.append(QStringLiteral("Quick Cut's framed picture"));
        }
    }
    if (const auto* editor = qobject_cast<EditorWindowController*>(coordinator->editorController())) {
        if (const EditorModel* model = editor->model()) {
            if (model->mode() == EditorModel::ViewMode::sequence
                && (model->isBuildingSequence() || model->isSequenceDirty()))
                waiting.append(QStringLiteral("the editor's sequence"));
            playerOf(model->player(), QStringLiteral("the editor's player"));
            if (model->preview() && model->preview()->isDrawing())
                waiting.append(QStringLiteral("the editor's framed picture"));
        }
    }
    if (const SectionPickerModel* picker = coordinator->pickerModel())
        playerOf(picker->player(), QStringLiteral("the picker's player"));
    return waiting.join(QStringLiteral(", "));
}

DemoTask windows(DemoRun& run, QString step, double watchSeconds)
{
    QElapsedTimer watched;
    watched.start();
    const QPointer<AppCoordinator> coordinator = run.coordinator();
    const auto looks = std::make_shared<WindowsWaiting>();
    const std::function<QString()> waiting = [coordinator, looks] { return (*looks)(coordinator); };
    const DemoTask settling = until(run, waiting, step);
    co_await settling;
    if (!DemoMode::isHidden()) {
        const double left = watchSeconds - watched.elapsed() / 1000.0;
        if (left > 0)
            co_await run.pause(left);
    }
}

} // namespace WindowSettle
