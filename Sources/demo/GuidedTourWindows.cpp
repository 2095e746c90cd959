/*
 * Runs the tour's first stretch. It opens the popover, preview and Quick Cut windows with a
 * picture of each, then the clip editor. It then uses a sequence the editor reopened or one built
 * from the demo files. A split at 3 s is made and undone, and the second piece's edge handles are
 * dragged and undone. Each step lets the windows settle through WindowSettle before picturing or
 * measuring them. The helpers work on the timeline's clip list by id: append adds and selects a
 * piece, find and ids look pieces up and record their order, and pointOf formats an in or out
 * point for the log.
 */
#include "demo/DemoDriver.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "demo/GuidedTourParts.h"
#include "demo/WindowSettle.h"
#include "editor/ClipEdgeHandles.h"
#include "editor/EditorModel.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>

namespace GuidedTour {

namespace {

// Where the trim handle of the edge lies now, in the window's coordinates;
// none while it is hidden.
std::optional<QRectF> handleFrame(QWidget* window, ClipEdgeHandles::ClipEdge edge)
{
    // A null window, no ClipEdgeHandles child or no widget for that edge give none.
    const auto* handles = window ? window->findChild<ClipEdgeHandles*>() : nullptr;
    const QWidget* widget = handles ? handles->handle(edge) : nullptr;
    if (!widget || widget->isHidden())
        return std::nullopt;
    // The handle's top-left corner is mapped into the window's coordinates and paired with the
    // handle's size.
    return QRectF(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Adds a piece of the clip at the end of the sequence and selects it.
void append(TimelineModel* timeline, const MediaClip& clip, double inPoint, double outPoint)
{
    // Each piece gets a fresh id, so the same clip can be appended more than once.
    TimelineClip piece;
    piece.id = QUuid::createUuid();
    piece.sourceID = clip.id;
    piece.inPoint = inPoint;
    piece.outPoint = outPoint;
    // The list is copied, extended and written back whole through setClips.
    QList<TimelineClip> clips = timeline->clips();
    clips.append(piece);
    timeline->setClips(clips);
    timeline->setSelectedID(piece.id);
}

QList<QUuid> ids(const QList<TimelineClip>& clips)
{
    QList<QUuid> result;
    for (const TimelineClip& clip : clips)
        result.append(clip.id);
    return result;
}

std::optional<TimelineClip> find(const TimelineModel* timeline, const QUuid& id)
{
    for (const TimelineClip& clip : timeline->clips())
        if (clip.id == id)
            return clip;
    return std::nullopt;
}

QString pointOf(const std::optional<TimelineClip>& clip, double TimelineClip::*point)
{
    // The member pointer lets one helper print either the in point or the out point; a missing
    // piece prints "none".
    return clip ? DemoText::seconds((*clip).*point) : QStringLiteral("none");
}

// Steps 3 to 6: the popover, the preview and Quick Cut on the first clip
// and on the audio clip, then the clip editor.
DemoTask windows(DemoRun& run, TourClips clips)
{
    AppCoordinator* coordinator = run.coordinator();
    QWidget* popover = DemoDriver::showPopover(coordinator);
    co_await WindowSettle::windows(run, QStringLiteral("the popover"), 1);
    run.shot(popover, QStringLiteral("0-popover.png"));
    // The popover is hidden once pictured, before the preview opens.
    popover->hide();

    coordinator->showPreview(clips.first);
    co_await WindowSettle::windows(run, QStringLiteral("the preview"), 2);
    run.shot(coordinator->previewWindow(), QStringLiteral("1-preview.png"));

    // Quick Cut opens on the first clip from 3.0 s to 9.5 s.
    coordinator->showQuickCut(clips.first, 3.0, 9.5);
    co_await WindowSettle::windows(run, QStringLiteral("Quick Cut"), 2);
    run.shot(coordinator->quickCutWindow(), QStringLiteral("2-quickcut.png"));

    // The audio windows appear only when an audio clip was adopted. Its preview and Quick Cut both
    // open before a single wait, and each is pictured after it.
    if (clips.audio) {
        coordinator->showPreview(*clips.audio);
        coordinator->showQuickCut(*clips.audio, 4.0, 12.0);
        co_await WindowSettle::windows(run, QStringLiteral("the audio clip's preview and Quick Cut"), 2);
        run.shot(coordinator->previewWindow(), QStringLiteral("1b-preview-audio.png"));
        run.shot(coordinator->quickCutWindow(), QStringLiteral("2b-quickcut-audio.png"));
    }
    coordinator->showEditor();
    co_await WindowSettle::windows(run, QStringLiteral("the clip editor"), 1.5);
}

// Step 7: the sequence the editor reopened, or one built from the demo files.
DemoTask sequence(DemoRun& run, TourClips clips)
{
    AppCoordinator* coordinator = run.coordinator();
    TimelineModel* timeline = coordinator->timeline();
    const qsizetype found = timeline->clips().size();
    // The picture's name records whether the editor opened with pieces already in its sequence.
    run.shot(coordinator->editorWindow(),
             found > 0 ? QStringLiteral("3-editor-reopened.png") : QStringLiteral("3-editor-empty.png"));
    say(QStringLiteral("project “%1” opened with %2 clips")
            .arg(coordinator->projects()->current().name, QString::number(found)));
    if (found > 0) {
        // A reopened sequence is left as it is, apart from selecting its second piece when there
        // is one.
        if (found > 1)
            timeline->setSelectedID(timeline->clips().at(1).id);
        co_await WindowSettle::windows(run, QStringLiteral("the reopened sequence"), 2.5);
        co_return;
    }
    // Each piece is capped at its clip's length; for example, a 5 s first clip gives 1 s to 5 s
    // instead of 1 s to 7 s.
    append(timeline, clips.first, 1.0, std::min(clips.first.duration, 7.0));
    co_await WindowSettle::windows(run, QStringLiteral("the sequence's first piece"), 1);
    // The second piece comes from the second video clip in adoption order, which is added only
    // when at least two videos were adopted.
    if (clips.videos.size() >= 2) {
        const MediaClip& second = clips.videos.at(1);
        append(timeline, second, 0, std::min(second.duration, 5.0));
        co_await WindowSettle::windows(run, QStringLiteral("the sequence's second piece"), 1);
    }
    if (clips.audio) {
        // The sound piece runs from 2 s to at most 6 s of the first audio clip.
        append(timeline, *clips.audio, 2.0, std::min(clips.audio->duration, 6.0));
        co_await WindowSettle::windows(run, QStringLiteral("the sequence's sound piece"), 1);
    }
    if (timeline->clips().size() > 1)
        timeline->setSelectedID(timeline->clips().at(1).id);
    co_await WindowSettle::windows(run, QStringLiteral("the sequence's second piece selected"), 2.5);
}

// Step 8: the sequence viewed whole, split at 3 s and the split undone.
DemoTask splitAndUndo(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    TimelineModel* timeline = coordinator->timeline();
    run.shot(coordinator->editorWindow(), QStringLiteral("4-editor-clip.png"));
    if (EditorModel* model = editorModel(run))
        model->enterSequenceMode();
    co_await WindowSettle::windows(run, QStringLiteral("the whole sequence"), 2.5);
    run.shot(coordinator->editorWindow(), QStringLiteral("5-editor-sequence.png"));
    if (EditorModel* model = editorModel(run))
        model->scrubSequence(3);
    co_await WindowSettle::windows(run, QStringLiteral("the sequence scrubbed to 3 s"), 1);

    // The count and total length are taken before the split, so the log shows both before and
    // after.
    const qsizetype countBefore = timeline->clips().size();
    const double lengthBefore = SequenceEditing::totalDuration(timeline->clips());
    if (EditorModel* model = editorModel(run))
        model->splitAtPlayhead();
    co_await WindowSettle::windows(run, QStringLiteral("the split"), 1.5);
    say(QStringLiteral("split: %1 -> %2 clips, total %3 -> %4")
            .arg(countBefore)
            .arg(timeline->clips().size())
            .arg(DemoText::shortest(lengthBefore), DemoText::shortest(SequenceEditing::totalDuration(timeline->clips()))));
    run.shot(coordinator->editorWindow(), QStringLiteral("5b-editor-split.png"));
    timeline->undo();
    co_await WindowSettle::windows(run, QStringLiteral("the split undone"), 1);
    say(QStringLiteral("split undone: %1 clips").arg(timeline->clips().size()));
}

struct EdgeDrag {
    EditorModel::ClipEdge edge;
    const char* name;
    double distance; // points, to the right when positive
};

// The end handle is dragged 60 points to the left, and then the start handle 40 points to the
// right, in that order.
constexpr std::array<EdgeDrag, 2> edgeDrags{{
    {EditorModel::ClipEdge::end, "end", -60},
    {EditorModel::ClipEdge::start, "start", 40},
}};

// Step 9: the second piece trimmed by dragging its edge handles, and the
// drags that changed it undone.
DemoTask edgeHandles(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    TimelineModel* timeline = coordinator->timeline();
    // The target is the second piece, so the step needs an open editor and at least two pieces.
    if (!editor(run) || timeline->clips().size() <= 1)
        co_return;
    const QUuid target = timeline->clips().at(1).id;
    timeline->setSelectedID(target);
    co_await WindowSettle::windows(run, QStringLiteral("the edge handles"), 2);
    run.shot(coordinator->editorWindow(), QStringLiteral("5c-editor-edge-handles.png"));

    // The piece order is recorded before the drags, so each log line can tell whether a drag
    // reordered the sequence.
    const QList<QUuid> order = ids(timeline->clips());
    const EditorModel* model = editorModel(run);
    // The expected shift in seconds is the distance divided by zoom, with zoom taken as 1 without
    // a model. For example, at a zoom of 20, a drag of -60 points expects -3.00 s.
    const double zoom = model ? model->zoom() : 1;
    int changes = 0;
    for (const EdgeDrag& drag : edgeDrags) {
        const QString name = QString::fromLatin1(drag.name);
        QWidget* window = coordinator->editorWindow();
        const std::optional<QRectF> frame = handleFrame(window, drag.edge);
        // A handle with no frame is logged and skipped; it is not counted as a change.
        if (!frame) {
            say(QStringLiteral("edge trim: no frame reported for the %1 handle").arg(name));
            continue;
        }
        const std::optional<TimelineClip> before = find(timeline, target);
        // Frames are kept in the window's own coordinates, the drag's too.
        const QFuture<void> dragged = DemoDriver::drag(window, frame->center(), drag.distance);
        co_await dragged;
        co_await WindowSettle::windows(run, QStringLiteral("the %1 handle dragged").arg(name), 1);
        const std::optional<TimelineClip> after = find(timeline, target);
        // Only drags that altered the target piece are counted, and each counted drag is undone
        // later.
        if (before != after)
            ++changes;
        say(QStringLiteral("%1 handle dragged %2 pt (expect %3 s): in %4 -> %5, out %6 -> %7, order kept: %8")
                .arg(name)
                .arg(static_cast<int>(drag.distance))
                .arg(QString::asprintf("%+.2f", drag.distance / zoom))
                .arg(pointOf(before, &TimelineClip::inPoint), pointOf(after, &TimelineClip::inPoint),
                     pointOf(before, &TimelineClip::outPoint), pointOf(after, &TimelineClip::outPoint))
                .arg(ids(timeline->clips()) == order ? QStringLiteral("yes") : QStringLiteral("NO")));
    }
    run.shot(coordinator->editorWindow(), QStringLiteral("5d-editor-edge-trimmed.png"));
    // One undo per counted drag, so a drag that changed nothing does not take back an earlier edit
    // such as the pieces appended in step 7.
    for (int undo = 0; undo < changes; ++undo)
        timeline->undo();
    co_await WindowSettle::windows(run, QStringLiteral("the edge drags undone"), 0.5);
    const std::optional<TimelineClip> now = find(timeline, target);
    say(QStringLiteral("after %1 undo(s): in %2, out %3")
            .arg(changes)
            .arg(pointOf(now, &TimelineClip::inPoint), pointOf(now, &TimelineClip::outPoint)));
    if (EditorModel* model = editorModel(run))
        model->enterSequenceMode();
    co_await WindowSettle::windows(run, QStringLiteral("the sequence after the edge drags"), 1.5);
}

} // namespace

DemoTask windowsAndEdits(DemoRun& run, TourClips clips)
{
    // The tour waits for the start's windows to settle before opening the first window.
    co_await WindowSettle::windows(run, QStringLiteral("the tour's start"), 2);
    co_await windows(run, clips);
    co_await sequence(run, clips);
    co_await splitAndUndo(run);
    co_await edgeHandles(run);
}

} // namespace GuidedTour
