#pragma once

#include "core/export/ExportRequest.h"
#include "core/reframe/CanvasShape.h"
#include "core/sequence/SequenceComposition.h"
#include "sequence/SequencePlayerItem.h"
#include "core/sequence/TimelineClip.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSize>
#include <QUuid>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class SourceCheck;

// The clip editor's one sequence, shared by the whole application, with an
// undo history of whole-list snapshots: changes at most 0.6 s apart form one
// step, at most 100 steps are kept. Main thread only.
class ClipLibrary;

class TimelineModel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumUndoSteps = 100;
    static constexpr qint64 coalescingMs = 600;

    explicit TimelineModel(QObject* parent = nullptr);
    // Waits for playable items still being built.
    ~TimelineModel() override;

    const QList<TimelineClip>& clips() const { return m_clips; }
    // Every assignment that changes the list records undo.
    void setClips(const QList<TimelineClip>& clips);
    std::optional<QUuid> selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QUuid>& id);
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }

    // Records one undo step for a change from previous to the current list.
    void recordUndo(const QList<TimelineClip>& previous);
    void undo();
    void redo();

    // Replaces the piece with the same id; nothing when there is none.
    void update(const TimelineClip& clip);
    // Splits the piece playing at a sequence time; the new right piece's id.
    std::optional<QUuid> split(double sequenceTime);
    void remove(const QUuid& id);
    void move(const QUuid& id, int offset);
    void moveBefore(const QUuid& id, const std::optional<QUuid>& before);
    // Installs a project's pieces with a fresh, empty history and no selection.
    void load(const QList<TimelineClip>& clips);
    // Where the piece starts; the total length when no piece has the id.
    double startTime(const QUuid& id) const;
    // Whether any piece cuts from a video clip still in the library.
    bool hasVideo(const ClipLibrary& library) const;

    // The frame of the sequence on a canvas: the first video source's size
    // on the original canvas, the canvas's own size otherwise; none without
    // a video source in the library.
    std::optional<QSize> renderSize(const ClipLibrary& library, CanvasShape canvas) const;
    // The sequence as an export to `destination`: one piece per piece whose
    // clip is in the library, with the piece's own framing (none stays none)
    // and no words yet. The drawing and the canvas are the caller's to add.
    SequenceExportRequest exportRequest(const ClipLibrary& library, OutputFormat format,
                                        const QString& destination) const;
    // The sequence as one playable timeline: pieces whose clip is missing or
    // cannot be read play as black, silent gaps of their length, so every
    // piece plays at its own sequence time. Built on a worker (each source is
    // checked once with the probe); none when no piece of a readable source
    // is longer than a hundredth of a second.
    QFuture<std::optional<SequencePlayerItem>> makePlayerItem(const ClipLibrary& library, CanvasShape canvas);

    // The clock of the coalescing rule, in milliseconds (tests set their own).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
    // A change now would join the last undo step (it came less than
    // coalescingMs ago).
    bool joinsLastStep() const { return m_now() - m_lastChange <= coalescingMs; }

signals:
    void clipsChanged();
    void selectedIDChanged();
    void canUndoChanged();
    void canRedoChanged();

private:
    static SequenceComposition::Lookup lookup(const ClipLibrary& library);
    void apply(const QList<TimelineClip>& snapshot);
    void publish(bool canUndo, bool canRedo);

    QList<TimelineClip> m_clips;
    std::optional<QUuid> m_selectedID;
    bool m_canUndo = false;
    bool m_canRedo = false;
    QList<QList<TimelineClip>> m_undoStack;
    QList<QList<TimelineClip>> m_redoStack;
    static constexpr qint64 distantPast = std::numeric_limits<qint64>::min() / 2;
    qint64 m_lastChange = distantPast;
    bool m_isRestoring = false;
    std::function<qint64()> m_now;
    std::shared_ptr<SourceCheck> m_sourceCheck;
    QList<QFuture<std::optional<SequencePlayerItem>>> m_jobs;
};
