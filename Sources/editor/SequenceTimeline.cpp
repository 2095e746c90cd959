/*
 * Draws the sequence as a sideways scrolling strip (ruler, one block per timeline clip, playhead)
 * and turns mouse, drag and drop, context menu, wheel and tooltip events into calls on the editor
 * and timeline models. Block geometry is never stored: blockFrames derives it from the current
 * clips and zoom in content coordinates, and blockAt, blockFrame and paintTrack recompute it,
 * shifting by the scroll bar value to reach viewport coordinates. relayout sizes the scroll range
 * and re-places the edge handles; it runs on zoom, mode, clip, selection and library changes and
 * on resize. Drag events set the drop target and append flag, which paintTrack draws as insertion
 * bars until a drop, leave or finished drag clears them.
 */
#include "editor/SequenceTimeline.h"

#include "editor/ClipEdgeHandles.h"
#include "editor/EditorModel.h"
#include "editor/PlayheadCap.h"
#include "editor/RulerSegment.h"
#include "editor/TimelineBlock.h"
#include "editor/TimelineDragPayload.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The scroll bar stays on so the strip's height does not change as content grows past the
// viewport.
SequenceTimeline::SequenceTimeline(EditorModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(model), m_handles(new ClipEdgeHandles(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    // The handle callback holds a QPointer, so a trim arriving after the model is destroyed does
    // nothing.
    m_handles->onTrim = [model = QPointer(model)](EditorModel::ClipEdge edge, const TimelineClip& from, double seconds) {
        if (model)
            model->trim(edge, from, seconds);
    };
    // Without a model nothing is connected and the strip is laid out only on resize.
    if (!model)
        return;
    const auto refresh = [this] { relayout(); };
    connect(model, &EditorModel::zoomChanged, this, refresh);
    connect(model, &EditorModel::modeChanged, this, refresh);
    const EditorServices& services = model->services();
    if (services.timeline) {
        connect(services.timeline, &TimelineModel::clipsChanged, this, refresh);
        connect(services.timeline, &TimelineModel::selectedIDChanged, this, refresh);
    }
    if (services.library)
        connect(services.library, &ClipLibrary::clipsChanged, this, refresh);
    // Playhead motion only repaints; it changes no block geometry, so a full relayout is not
    // needed.
    if (PlayerController* player = model->player())
        connect(player, &PlayerController::currentTimeChanged, viewport(), qOverload<>(&QWidget::update));
    relayout();
}

// Each block starts where the previous clip's trimmed time ends, scaled by zoom and offset by
// inset; a block shorter than minimumBlockWidth is widened without moving later starts, so it can
// overlap its neighbour. Example with zoom 10: clips of 2 s and 3 s get x = inset and inset + 20,
// widths 20 and 30.
QList<QRectF> SequenceTimeline::blockFrames(const QList<TimelineClip>& clips, double zoom)
{
    QList<QRectF> frames;
    frames.reserve(clips.size());
    double start = 0;
    for (const TimelineClip& clip : clips) {
        const double length = clip.trimmedDuration();
        frames.append(QRectF(inset + start * zoom, trackTop, std::max(length * zoom, minimumBlockWidth), trackHeight));
        start += length;
    }
    return frames;
}

// Content spans the sequence at this zoom plus an inset on each side and 120 px of spare room,
// never less than the visible width. Example: 100 s at zoom 10 in an 800 px viewport gives 1000 +
// 2·inset + 120, wider than 800, so the strip scrolls.
double SequenceTimeline::contentWidth(double visibleWidth, double totalDuration, double zoom)
{
    return std::max(visibleWidth, totalDuration * zoom + 2 * inset + 120);
}

QList<TimelineClip> SequenceTimeline::clips() const
{
    if (!m_model || !m_model->services().timeline)
        return {};
    return m_model->services().timeline->clips();
}

// Without a model the content is exactly the viewport's width, leaving nothing to scroll.
double SequenceTimeline::contentWidth() const
{
    if (!m_model)
        return viewport()->width();
    return contentWidth(viewport()->width(), m_model->totalDuration(), m_model->zoom());
}

double SequenceTimeline::scrollX() const
{
    return horizontalScrollBar()->value();
}

// The range is content width minus visible width, floored at 0, so content that fits cannot
// scroll; a page step moves by one viewport.
void SequenceTimeline::relayout()
{
    const double width = contentWidth();
    const int visible = viewport()->width();
    horizontalScrollBar()->setPageStep(visible);
    horizontalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(width)) - visible));
    placeHandles();
    viewport()->update();
}

// Handles are hidden with no selection or when the selected block is no wider than
// handlesMinimumWidth; the negated comparison also hides them when the product is NaN, and a
// missing model gives zoom 0 and so hides them.
void SequenceTimeline::placeHandles()
{
    const std::optional<TimelineClip> selected = m_model ? m_model->selectedClip() : std::nullopt;
    const double zoom = m_model ? m_model->zoom() : 0;
    if (!selected || !(selected->trimmedDuration() * zoom > handlesMinimumWidth)) {
        m_handles->hide();
        return;
    }
    m_handles->setClip(*selected);
    m_handles->setZoom(zoom);
    m_handles->place(blockFrame(selected->id));
}

// Returns the block in viewport coordinates, or an empty rectangle when no clip has that id.
QRectF SequenceTimeline::blockFrame(const QUuid& id) const
{
    const QList<TimelineClip> pieces = clips();
    const QList<QRectF> frames = blockFrames(pieces, m_model ? m_model->zoom() : 1);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces[i].id == id)
            return frames[i].translated(-scrollX(), 0);
    return {};
}

std::optional<QUuid> SequenceTimeline::blockAt(QPointF point) const
{
    const QList<TimelineClip> pieces = clips();
    const QList<QRectF> frames = blockFrames(pieces, m_model ? m_model->zoom() : 1);
    // Hit testing works in content coordinates, so the scroll offset is added to the viewport
    // point.
    const QPointF content = point + QPointF(scrollX(), 0);
    // The later block wins where a widened one overlaps it: it is drawn on top.
    for (qsizetype i = pieces.size() - 1; i >= 0; --i)
        if (frames[i].contains(content))
            return pieces[i].id;
    return std::nullopt;
}

// The width is passed on before relayout so contentWidth and the zoom fit see the new size.
void SequenceTimeline::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_model) {
        const double before = m_model->timelineWidth();
        m_model->setTimelineWidth(viewport()->width());
        // Only the first measurement of the model's life fits the zoom.
        if (before == 0 && !m_model->userZoomed())
            m_model->zoomToFit(false);
    }
    relayout();
}

// The deltas are ignored because painting starts from scrollX each time; the handles are viewport
// children, so they must be moved to follow the scroll.
void SequenceTimeline::scrollContentsBy(int, int)
{
    placeHandles();
    viewport()->update();
}

// After the translate the painter works in content coordinates, and visible is the exposed area in
// those same coordinates.
void SequenceTimeline::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRectF exposed = event->rect();
    painter.fillRect(exposed, palette().color(QPalette::Window));
    painter.setClipRect(exposed);
    painter.translate(-scrollX(), 0);
    const QRectF visible = exposed.translated(scrollX(), 0);
    paintRuler(painter, visible);
    paintTrack(painter, visible);
    if (!clips().isEmpty())
        paintPlayhead(painter);
}

// Tile indices come from the visible span, capped at the content width. Example: if the tile width
// were 100 and the visible span 250 to 730, first is 2 and last is ceil(7.3) = 8, so tiles 2 to 7
// are drawn.
void SequenceTimeline::paintRuler(QPainter& painter, const QRectF& visible)
{
    const double zoom = m_model ? m_model->zoom() : EditorModel::defaultZoom;
    const double width = contentWidth();
    // Only the tiles in view are drawn, each clipped to itself.
    const auto first = static_cast<qint64>(std::max(0.0, std::floor(visible.left() / RulerSegment::width)));
    const auto last = static_cast<qint64>(std::ceil(std::min(visible.right(), width) / RulerSegment::width));
    painter.save();
    // The outer clip stops the ruler at the content's end; the inner one keeps each tile's drawing
    // inside its own tile.
    painter.setClipRect(QRectF(0, 0, width, rulerHeight), Qt::IntersectClip);
    for (qint64 i = first; i < last; ++i) {
        const double left = RulerSegment::width * static_cast<double>(i);
        const QRectF tile(left, 0, RulerSegment::width, rulerHeight);
        painter.save();
        painter.setClipRect(tile, Qt::IntersectClip);
        // Offsetting by inset makes time zero on the ruler line up with the first block's left
        // edge.
        RulerSegment::paint(painter, tile, left - inset, zoom, palette());
        painter.restore();
    }
    painter.restore();
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(0.15f);
    painter.fillRect(QRectF(visible.left(), rulerHeight - 0.5, visible.width(), 0.5), divider);
}

void SequenceTimeline::paintTrack(QPainter& painter, const QRectF& visible)
{
    const QList<TimelineClip> pieces = clips();
    const double zoom = m_model ? m_model->zoom() : EditorModel::defaultZoom;
    const QColor accent = Theme::accent();
    // An empty sequence gets a dashed drop box with a centred icon and prompt; the border turns
    // accent while a drag hovers, and nothing else of the track is drawn.
    if (pieces.isEmpty()) {
        const QRectF box(inset, trackTop, emptyBoxWidth, trackHeight);
        QColor border = palette().color(QPalette::PlaceholderText);
        if (!m_appendTargeted)
            border.setAlphaF(0.5f);
        QPen pen(m_appendTargeted ? accent : border, 1);
        pen.setDashPattern({5, 4});
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        QFont font = painter.font();
        font.setPointSizeF(11.5);
        painter.setFont(font);
        const QString label = QStringLiteral("Drag clips here to build a sequence");
        const QFontMetricsF metrics(font);
        const double icon = 14;
        const double textWidth = metrics.horizontalAdvance(label);
        // Centres the icon, a 6 px gap and the label together as one group inside the box.
        const double left = box.center().x() - (icon + 6 + textWidth) / 2;
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        Symbols::paint(painter, QRectF(left, box.center().y() - icon / 2, icon, icon), QStringLiteral("arrow.down.to.line"),
                       secondary);
        painter.setPen(secondary);
        painter.drawText(QRectF(left + icon + 6, box.top(), textWidth + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         label);
        painter.restore();
        return;
    }
    const QList<QRectF> frames = blockFrames(pieces, zoom);
    const ClipLibrary* library = m_model ? m_model->services().library.data() : nullptr;
    const TimelineModel* timeline = m_model ? m_model->services().timeline.data() : nullptr;
    const std::optional<QUuid> selected = timeline ? timeline->selectedID() : std::nullopt;
    // Blocks lie in time order: a binary search finds the first in view.
    const auto begin = std::lower_bound(frames.begin(), frames.end(), visible.left(),
                                        [](const QRectF& frame, double x) { return frame.right() < x; });
    // Lefts increase with time too, so the loop stops at the first block that starts past the
    // visible right edge.
    for (auto it = begin; it != frames.end() && it->left() <= visible.right(); ++it) {
        const qsizetype i = it - frames.begin();
        const TimelineClip& piece = pieces[i];
        const std::optional<MediaClip> source = library ? library->clip(piece.sourceID) : std::nullopt;
        TimelineBlock::paint(painter, *it, piece, source, selected == piece.id);
        // A block hovered during a drag gets an accent bar along its left edge.
        if (m_dropTarget == piece.id) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawRoundedRect(QRectF(it->left() - 1.5, it->top(), 3, it->height()), 1.5, 1.5);
            painter.restore();
        }
    }
    // Hovering past every block shows the bar at the end; taking the larger of the sequence end
    // and the last block's right edge keeps a widened last block from covering it.
    if (m_appendTargeted && !m_dropTarget) {
        const double end = inset + m_model->totalDuration() * zoom;
        const double right = std::max(end, frames.last().right());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(right, trackTop, 3, trackHeight), 1.5, 1.5);
        painter.restore();
    }
}

void SequenceTimeline::paintPlayhead(QPainter& painter)
{
    if (!m_model)
        return;
    // The playhead's content x is its sequence time times zoom, after the inset.
    const double x = inset + m_model->sequencePlayhead() * m_model->zoom();
    const double top = rulerHeight - 12;
    const double height = rulerHeight + 6 + trackHeight + 4;
    const QColor color = Theme::playhead();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The 11 by 12 cap is centred on x and sits above the line, which runs down through the track.
    QPainterPath cap = PlayheadCap::path(QRectF(0, 0, 11, 12));
    cap.translate(x - 5.5, top);
    const QRectF line(x - 0.75, top + 12, 1.5, height - 12);
    // A soft shadow under both, then the marker.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    painter.drawPath(cap.translated(0, 0.5));
    painter.drawRect(line.adjusted(-0.5, 0, 0.5, 0.5));
    painter.setBrush(color);
    painter.drawPath(cap);
    painter.drawRect(line);
    painter.restore();
}

// Converts a viewport x back to sequence seconds; the zoom check prevents division by zero.
// Example: x 150, scroll 50, zoom 20 gives (200 − inset) / 20 seconds.
void SequenceTimeline::scrub(double viewportX)
{
    if (!m_model || !(m_model->zoom() > 0))
        return;
    m_model->scrubSequence((viewportX + scrollX() - inset) / m_model->zoom());
}

// A left press is classed as ruler (scrubs at once), block (remembered for selecting or dragging)
// or empty (clears the selection on release).
void SequenceTimeline::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    m_pressedBlock.reset();
    if (event->position().y() < rulerHeight) {
        m_press = Press::ruler;
        scrub(event->position().x());
    } else if (const std::optional<QUuid> block = blockAt(event->position())) {
        m_press = Press::block;
        m_pressedBlock = block;
    } else {
        m_press = Press::empty;
    }
    event->accept();
}

// A block press becomes a drag once the pointer travels the platform's drag distance; the press
// state is cleared first so no later release also selects the block.
void SequenceTimeline::mouseMoveEvent(QMouseEvent* event)
{
    if (m_press == Press::ruler) {
        scrub(event->position().x());
    } else if (m_press == Press::block && m_pressedBlock &&
               (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const QUuid id = *m_pressedBlock;
        m_press = Press::none;
        m_pressedBlock.reset();
        startBlockDrag(id);
    }
    event->accept();
}

// A block press that never became a drag selects that block and an empty press clears the
// selection; a ruler press changes neither. syncMode runs after each change.
void SequenceTimeline::mouseReleaseEvent(QMouseEvent* event)
{
    const Press press = m_press;
    m_press = Press::none;
    TimelineModel* timeline = m_model ? m_model->services().timeline.data() : nullptr;
    if (timeline && press == Press::block && m_pressedBlock) {
        timeline->setSelectedID(*m_pressedBlock);
        m_model->syncMode();
    } else if (timeline && press == Press::empty) {
        timeline->setSelectedID(std::nullopt);
        m_model->syncMode();
    }
    m_pressedBlock.reset();
    event->accept();
}

// The payload is the clip id as text; the source clip is looked up only for its title, with "Clip"
// when none is found.
void SequenceTimeline::startBlockDrag(const QUuid& id)
{
    if (!m_model)
        return;
    std::optional<MediaClip> source;
    for (const TimelineClip& piece : clips())
        if (piece.id == id && m_model->services().library)
            source = m_model->services().library->clip(piece.sourceID);
    auto* data = new QMimeData;
    data->setText(TimelineDragPayload::forTimelineClip(id));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The label under the pointer: the film symbol and the clip's title.
    const QString title = source ? source->title : QStringLiteral("Clip");
    QFont font = this->font();
    const QFontMetrics metrics(font);
    const int textWidth = std::min(240, metrics.horizontalAdvance(title));
    // Label size is padding 8 + icon 14 + gap 6 + title (capped at 240) + padding 8; a 100 px
    // title gives 136 px wide.
    const QSize size(8 + 14 + 6 + textWidth + 8, 8 + std::max(14, metrics.height()) + 8);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is allocated at device pixels and tagged with the ratio so the label stays sharp
    // on high density screens.
    QPixmap label(size * ratio);
    label.setDevicePixelRatio(ratio);
    label.fill(Qt::transparent);
    {
        QPainter painter(&label);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor material = palette().color(QPalette::Base);
        material.setAlphaF(0.92f);
        painter.setBrush(material);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
        const QColor text = palette().color(QPalette::Text);
        Symbols::paint(painter, QRectF(8, (size.height() - 14) / 2.0, 14, 14), QStringLiteral("film"), text);
        painter.setPen(text);
        painter.setFont(font);
        painter.drawText(QRectF(8 + 14 + 6, 0, textWidth, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(title, Qt::ElideRight, textWidth));
    }
    drag->setPixmap(label);
    drag->setHotSpot(QPoint(size.width() / 2, size.height() / 2));
    // exec blocks until the drag ends; clearing the drop state afterwards covers drags that end
    // outside this widget.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    setDropState(std::nullopt, false);
}

// The menu appears only over a block; each action holds the id and a QPointer, so it does nothing
// if the timeline is gone when chosen.
void SequenceTimeline::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<QUuid> block = blockAt(event->pos());
    TimelineModel* timeline = m_model ? m_model->services().timeline.data() : nullptr;
    if (!block || !timeline)
        return;
    const QUuid id = *block;
    const QPointer<TimelineModel> target(timeline);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Move Earlier"), this, [target, id] {
        if (target)
            target->move(id, -1);
    });
    menu.addAction(QStringLiteral("Move Later"), this, [target, id] {
        if (target)
            target->move(id, 1);
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Remove from Sequence"), this, [target, id] {
        if (target)
            target->remove(id);
    });
    menu.exec(event->globalPos());
}

// Drag moves arrive constantly; repainting only on a real change avoids redrawing the strip for
// each one.
void SequenceTimeline::setDropState(const std::optional<QUuid>& target, bool append)
{
    if (target == m_dropTarget && append == m_appendTargeted)
        return;
    m_dropTarget = target;
    m_appendTargeted = append;
    viewport()->update();
}

// Any text payload is accepted while hovering; whether it can be dropped is decided only by
// handleDrop.
void SequenceTimeline::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropState(blockAt(event->position()), true);
}

void SequenceTimeline::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropState(blockAt(event->position()), true);
}

void SequenceTimeline::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropState(std::nullopt, false);
}

// The target is read before the state is cleared; with no block under the pointer it is empty, the
// case drawn as the append bar.
void SequenceTimeline::dropEvent(QDropEvent* event)
{
    const std::optional<QUuid> target = blockAt(event->position());
    setDropState(std::nullopt, false);
    if (!m_model || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    if (m_model->handleDrop({event->mimeData()->text()}, target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SequenceTimeline::wheelEvent(QWheelEvent* event)
{
    // The strip only scrolls sideways, so an ordinary wheel moves it too.
    if (!QCoreApplication::sendEvent(horizontalScrollBar(), event))
        event->ignore();
}

// Tooltips are built on demand: the ruler gets a hint, a block gets TimelineBlock's tooltip for
// its clip and source, and anywhere else hides any tip; returning true stops the base class
// handling the event.
bool SequenceTimeline::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        if (help->pos().y() < rulerHeight) {
            text = QStringLiteral("Click or drag to move the playhead");
        } else if (const std::optional<QUuid> block = blockAt(help->pos()); block && m_model) {
            for (const TimelineClip& piece : clips())
                if (piece.id == *block)
                    text = TimelineBlock::tooltip(piece, m_model->services().library
                                                             ? m_model->services().library->clip(piece.sourceID)
                                                             : std::nullopt);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
