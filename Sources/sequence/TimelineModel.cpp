/*
 * Holds the editor's list of pieces and its undo history. Each editing method builds a changed
 * copy of the list and passes it to setClips, which emits clipsChanged and hands the old list to
 * recordUndo. undo and redo move whole snapshots between the two stacks and install them through
 * apply. apply sets m_isRestoring, so installing a snapshot records no step of its own. publish
 * emits canUndoChanged or canRedoChanged only when the value changes.
 */
#include "sequence/TimelineModel.h"

#include "library/ClipLibrary.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/SourceCheck.h"
#include "kit/Async.h"

#include <QDateTime>

#include <algorithm>

TimelineModel::TimelineModel(QObject* parent)
    : QObject(parent), m_now([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_sourceCheck(std::make_shared<SourceCheck>())
{
}

TimelineModel::~TimelineModel()
{
    // Each build still kept in m_jobs is waited out before the model goes.
    for (const QFuture<std::optional<SequencePlayerItem>>& job : std::as_const(m_jobs))
        Async::waitOut(job);
}

void TimelineModel::setClips(const QList<TimelineClip>& clips)
{
    // An unchanged list emits nothing and records no step.
    if (clips == m_clips)
        return;
    const QList<TimelineClip> previous = m_clips;
    m_clips = clips;
    emit clipsChanged();
    recordUndo(previous);
}

void TimelineModel::setSelectedID(const std::optional<QUuid>& id)
{
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    emit selectedIDChanged();
}

void TimelineModel::recordUndo(const QList<TimelineClip>& previous)
{
    if (m_isRestoring || previous == m_clips)
        return;
    const qint64 now = m_now();
    // A change within 600 ms of the last one pushes no snapshot, so the step keeps its older
    // starting list. Each gap is measured from the change before: changes at 0, 400 and 900 ms
    // form one step, and a change at 1600 ms starts another.
    if (now - m_lastChange > coalescingMs) {
        m_undoStack.append(previous);
        // The oldest step is dropped once more than 100 are kept.
        if (m_undoStack.size() > maximumUndoSteps)
            m_undoStack.removeFirst();
    }
    m_lastChange = now;
    // A new change ends the redo history.
    m_redoStack.clear();
    publish(!m_undoStack.isEmpty(), false);
}

void TimelineModel::undo()
{
    if (m_undoStack.isEmpty())
        return;
    const QList<TimelineClip> snapshot = m_undoStack.takeLast();
    // The current list goes on the redo stack before the snapshot replaces it.
    m_redoStack.append(m_clips);
    apply(snapshot);
}

void TimelineModel::redo()
{
    if (m_redoStack.isEmpty())
        return;
    const QList<TimelineClip> snapshot = m_redoStack.takeLast();
    m_undoStack.append(m_clips);
    apply(snapshot);
}

void TimelineModel::apply(const QList<TimelineClip>& snapshot)
{
    m_isRestoring = true;
    if (snapshot != m_clips) {
        m_clips = snapshot;
        emit clipsChanged();
    }
    m_isRestoring = false;
    // Resetting the time of the last change keeps the next edit from joining the restored step.
    m_lastChange = distantPast;
    // The selection is dropped when its piece is not in the restored list.
    if (m_selectedID && std::none_of(m_clips.cbegin(), m_clips.cend(),
                                     [this](const TimelineClip& c) { return c.id == *m_selectedID; }))
        setSelectedID(std::nullopt);
    publish(!m_undoStack.isEmpty(), !m_redoStack.isEmpty());
}

void TimelineModel::publish(bool canUndo, bool canRedo)
{
    if (canUndo != m_canUndo) {
        m_canUndo = canUndo;
        emit canUndoChanged();
    }
    if (canRedo != m_canRedo) {
        m_canRedo = canRedo;
        emit canRedoChanged();
    }
}

void TimelineModel::update(const TimelineClip& clip)
{
    QList<TimelineClip> list = m_clips;
    for (TimelineClip& piece : list)
        if (piece.id == clip.id) {
            piece = clip;
            setClips(list);
            return;
        }
}

std::optional<QUuid> TimelineModel::split(double sequenceTime)
{
    const auto result = SequenceEditing::splitAtSequenceTime(m_clips, sequenceTime, QUuid::createUuid());
    if (!result)
        return std::nullopt;
    setClips(result->clips);
    return result->rightID;
}

void TimelineModel::remove(const QUuid& id)
{
    QList<TimelineClip> list = m_clips;
    list.removeIf([&id](const TimelineClip& c) { return c.id == id; });
    setClips(list);
    if (m_selectedID == id)
        setSelectedID(std::nullopt);
}

void TimelineModel::move(const QUuid& id, int offset)
{
    const auto found = std::find_if(m_clips.cbegin(), m_clips.cend(), [&id](const TimelineClip& c) { return c.id == id; });
    if (found == m_clips.cend())
        return;
    const qsizetype from = found - m_clips.cbegin();
    // The target is clamped to the list, so an offset past either end moves the piece to that end.
    // An offset of -5 from index 2 gives index 0.
    const qsizetype to = std::clamp<qsizetype>(from + offset, 0, m_clips.size() - 1);
    if (to == from)
        return;
    QList<TimelineClip> list = m_clips;
    list.move(from, to);
    setClips(list);
}

void TimelineModel::moveBefore(const QUuid& id, const std::optional<QUuid>& before)
{
    if (before && *before == id)
        return;
    const auto found = std::find_if(m_clips.cbegin(), m_clips.cend(), [&id](const TimelineClip& c) { return c.id == id; });
    if (found == m_clips.cend())
        return;
    QList<TimelineClip> list = m_clips;
    // The piece is taken out first, so the index of `before` is found in the shortened list. No
    // `before`, or one not found, puts the piece last.
    const TimelineClip piece = list.takeAt(found - m_clips.cbegin());
    qsizetype target = list.size();
    if (before)
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].id == *before) {
                target = i;
                break;
            }
    list.insert(target, piece);
    setClips(list);
}

void TimelineModel::load(const QList<TimelineClip>& clips)
{
    m_isRestoring = true;
    if (clips != m_clips) {
        m_clips = clips;
        emit clipsChanged();
    }
    m_isRestoring = false;
    // Both stacks are emptied after the install, so loading a project cannot be undone.
    m_undoStack.clear();
    m_redoStack.clear();
    publish(false, false);
    m_lastChange = distantPast;
    setSelectedID(std::nullopt);
}

double TimelineModel::startTime(const QUuid& id) const
{
    return SequenceEditing::startTime(id, m_clips).value_or(SequenceEditing::totalDuration(m_clips));
}

bool TimelineModel::hasVideo(const ClipLibrary& library) const
{
    for (const TimelineClip& piece : m_clips) {
        const std::optional<MediaClip> source = library.clip(piece.sourceID);
        if (source && source->kind == MediaKind::video)
            return true;
    }
    return false;
}
