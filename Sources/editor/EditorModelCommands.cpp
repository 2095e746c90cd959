/*
 * Carries out the editing commands by computing a changed piece or clip list and writing it back
 * through the timeline model. The timeline's change signals then reach the model's subscriptions,
 * which rebuild the sequence or update the trim limits. setIn, setOut and trim keep a piece at
 * least SequenceEditing::minimumClipDuration long. Adding selects the new piece and switches to
 * clip mode on it. Commands that lack a service, a selection or the needed mode return without
 * effect.
 */
#include "editor/EditorModel.h"

#include "editor/TimelineDragPayload.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"

#include <QApplication>

#include <algorithm>

void EditorModel::splitAtPlayhead()
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline)
        return;
    // The split is made at the playhead in sequence time, so it works from either mode; an empty
    // result means the timeline split nothing.
    const std::optional<QUuid> right = timeline->split(sequencePlayhead());
    if (!right) {
        QApplication::beep();
        emit splitRefused();
        return;
    }
    // Selecting the right half and calling syncMode() at once reloads the player with it, since
    // its id differs from the loaded one.
    if (m_mode == ViewMode::clip) {
        timeline->setSelectedID(right);
        syncMode();
    }
}

void EditorModel::setIn()
{
    std::optional<TimelineClip> clip = selectedClip();
    if (m_mode != ViewMode::clip || !clip || !m_player || !m_services.timeline)
        return;
    // The in point is held between 0 and the out point less the minimum. Example: with out 8 and
    // the player at 9, in becomes 8 minus minimumClipDuration.
    clip->inPoint = std::max(std::min(m_player->currentTime(), clip->outPoint - SequenceEditing::minimumClipDuration), 0.0);
    m_services.timeline->update(*clip);
}

void EditorModel::setOut()
{
    std::optional<TimelineClip> clip = selectedClip();
    if (m_mode != ViewMode::clip || !clip || !m_player || !m_services.timeline)
        return;
    // The out point may not come nearer the in point than the minimum length.
    clip->outPoint = std::max(m_player->currentTime(), clip->inPoint + SequenceEditing::minimumClipDuration);
    m_services.timeline->update(*clip);
}

void EditorModel::trim(ClipEdge edge, const TimelineClip& from, double bySeconds)
{
    if (!m_services.library || !m_services.timeline)
        return;
    const std::optional<MediaClip> source = m_services.library->clip(from.sourceID);
    if (!source)
        return;
    // Each step is computed from the piece as the drag began, so the steps replace one another and
    // do not add up.
    TimelineClip trimmed = from;
    double edgeTime = 0;
    if (edge == ClipEdge::start) {
        // The upper bound is applied last and wins. Example: in 2, out 10, by -3 gives 0; by +9
        // gives 10 minus the minimum.
        trimmed.inPoint =
            std::min(std::max(from.inPoint + bySeconds, 0.0), from.outPoint - SequenceEditing::minimumClipDuration);
        edgeTime = trimmed.inPoint;
    } else {
        // Capped at the source's length, then kept the minimum past the in point; the minimum wins
        // if the two disagree.
        trimmed.outPoint = std::max(std::min(from.outPoint + bySeconds, source->duration),
                                    from.inPoint + SequenceEditing::minimumClipDuration);
        edgeTime = trimmed.outPoint;
    }
    m_services.timeline->update(trimmed);
    // The picture follows the dragged edge.
    if (m_mode == ViewMode::clip && m_player)
        m_player->seek(edgeTime);
}

void EditorModel::moveSelected(int offset)
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline || !timeline->selectedID())
        return;
    timeline->move(*timeline->selectedID(), offset);
}

void EditorModel::removeSelected()
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline || !timeline->selectedID())
        return;
    timeline->remove(*timeline->selectedID());
}

void EditorModel::addToTimeline(const MediaClip& clip, const std::optional<QUuid>& before)
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline)
        return;
    // A new piece covers its whole source, from 0 to its duration, under a fresh id.
    TimelineClip piece;
    piece.id = QUuid::createUuid();
    piece.sourceID = clip.id;
    piece.inPoint = 0;
    piece.outPoint = clip.duration;
    QList<TimelineClip> clips = timeline->clips();
    // No `before`, or an id not on the timeline, leaves the target at end(), so the piece is
    // appended.
    const auto target = before ? std::find_if(clips.begin(), clips.end(),
                                              [&before](const TimelineClip& each) { return each.id == *before; })
                               : clips.end();
    clips.insert(target, piece);
    timeline->setClips(clips);
    // Selecting the piece and calling syncMode() directly enters clip mode on it without waiting
    // for the queued signal.
    timeline->setSelectedID(piece.id);
    syncMode();
}

void EditorModel::addToTimeline(const MediaClip& clip, bool atStart)
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline)
        return;
    // On an empty timeline, adding at the start is the same as appending.
    if (atStart && !timeline->clips().isEmpty())
        addToTimeline(clip, std::optional(timeline->clips().first().id));
    else
        addToTimeline(clip, std::optional<QUuid>());
}

bool EditorModel::handleDrop(const QStringList& items, const std::optional<QUuid>& before)
{
    TimelineModel* timeline = m_services.timeline;
    if (items.isEmpty() || !timeline)
        return false;
    const QString& text = items.first();
    // A timeline drag is tried first and moves an existing piece; otherwise a library drag adds
    // its clip before `before`.
    if (const std::optional<QUuid> moved = TimelineDragPayload::idAfter(text, TimelineDragPayload::clipPrefix)) {
        timeline->moveBefore(*moved, before);
        return true;
    }
    const std::optional<QUuid> added = TimelineDragPayload::idAfter(text, TimelineDragPayload::libraryPrefix);
    if (!added || !m_services.library)
        return false;
    const std::optional<MediaClip> clip = m_services.library->clip(added);
    if (!clip)
        return false;
    addToTimeline(*clip, before);
    return true;
}

QFuture<void> EditorModel::importFile()
{
    if (!m_services.importFile)
        return QtFuture::makeReadyFuture();
    const QPointer<EditorModel> self(this);
    // An import may end after the model is gone, which the guarded pointer catches; no clip adds
    // nothing.
    return m_services.importFile().then(this, [self](const std::optional<MediaClip>& clip) {
        if (self && clip)
            self->addToTimeline(*clip, std::optional<QUuid>());
    });
}

void EditorModel::playSelection()
{
    const std::optional<TimelineClip> clip = selectedClip();
    if (m_mode != ViewMode::clip || !clip || !m_player)
        return;
    // The limits are set again because a trim may have moved them since the piece was loaded.
    m_player->restartAt = clip->inPoint;
    m_player->stopAt = clip->outPoint;
    m_player->seek(clip->inPoint);
    // The engine directly: the controller's play() would restart at the stop point.
    m_player->player()->play();
}
