#pragma once

#include "core/sequence/TimelineClip.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <optional>

class ClipEdgeHandles;
class ClipLibrary;
class EditorModel;
class PlayerController;
class TimelineModel;

// The editor's timeline strip: a time ruler, one block per piece of the
// sequence and the playhead, on a horizontally scrolling content that may be
// far wider than the window. Only the visible part is painted. Clicking the
// ruler moves the playhead, clicking a block selects it, blocks are dragged to
// reorder, library clips dropped to add, and the selected block trimmed with
// its edge handles. The view keeps only the state of a drag in progress.
class SequenceTimeline : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double inset = 12;
    static constexpr double rulerHeight = 22;
    static constexpr double trackHeight = 76;
    static constexpr double trackTop = rulerHeight + 6;
    static constexpr double emptyBoxWidth = 320;
    // Pieces are shown trimmed to at least this many points.
    static constexpr double minimumBlockWidth = 3;
    static constexpr double handlesMinimumWidth = 28;

    SequenceTimeline(EditorModel* model, QWidget* parent = nullptr);

    // The frames of the blocks in content coordinates, in playing order. Each
    // starts at its piece's time on the ruler, so a block drawn wider than its
    // length (the minimum width) overlaps its neighbour instead of pushing
    // every later block away from its time.
    static QList<QRectF> blockFrames(const QList<TimelineClip>& clips, double zoom);
    // The content's width for a visible width.
    static double contentWidth(double visibleWidth, double totalDuration, double zoom);

    double contentWidth() const;
    // The scroll position: content x at the viewport's left edge.
    double scrollX() const;
    // The block under a viewport point; none off the track.
    std::optional<QUuid> blockAt(QPointF viewportPoint) const;
    QRectF blockFrame(const QUuid& id) const; // viewport coordinates
    ClipEdgeHandles* handles() const { return m_handles; }
    std::optional<QUuid> dropTarget() const { return m_dropTarget; }
    bool appendTargeted() const { return m_appendTargeted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    void placeHandles();
    void scrub(double viewportX);
    void startBlockDrag(const QUuid& id);
    void setDropState(const std::optional<QUuid>& target, bool append);
    void paintRuler(QPainter& painter, const QRectF& visible);
    void paintTrack(QPainter& painter, const QRectF& visible);
    void paintPlayhead(QPainter& painter);
    QList<TimelineClip> clips() const;

    QPointer<EditorModel> m_model;
    ClipEdgeHandles* m_handles;
    std::optional<QUuid> m_dropTarget;
    bool m_appendTargeted = false;
    // A press in progress: on the ruler it scrubs, on a block it may become a drag.
    enum class Press { none, ruler, block, empty } m_press = Press::none;
    std::optional<QUuid> m_pressedBlock;
    QPoint m_pressPoint;
};
