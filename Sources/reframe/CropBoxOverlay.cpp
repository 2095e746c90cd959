/*
 * Draws one of a framing's crop boxes over the source pane and turns pointer drags on it into
 * edits of that framing. Every placement starts from the binding's value: the member chosen by
 * `m_focus` goes through CropMath to a unit rectangle, then into widget coordinates over the
 * picture. `place` puts the handle on the box's bottom-right corner and masks the widget to the
 * box plus the handle's circle. Box drags reach `moveBy` through `DragGesture`, and handle drags
 * reach `resizeBy`. Each computes from the state kept at the drag's start and writes through the
 * binding, whose `changed` signal calls `place` again; `endDrag` forgets that start.
 */
#include "reframe/CropBoxOverlay.h"

#include "library/PlayerController.h" // PlayerView.h needs it whole
#include "library/PlayerView.h"
#include "reframe/CropBoxHandle.h"
#include "core/reframe/CropMath.h"
#include "reframe/DragThreshold.h"
#include "reframe/ReframeBinding.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

// The constructor ends in `place` so that the mask and the handle's position exist before the
// widget first shows.
CropBoxOverlay::CropBoxOverlay(ReframeBinding* reframe, CropFocus Reframe::* focus, double aspect, QSizeF sourceSize,
                               const QColor& color, const QString& label, QWidget* parent)
    : QWidget(parent), m_reframe(reframe), m_focus(focus), m_aspect(aspect), m_sourceSize(sourceSize), m_color(color),
      m_label(label)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Drag to move. Drag the corner to resize."));
    setAccessibleName(label);
    m_handle = new CropBoxHandle(m_color, handleSide, handleReach, this);
    connect(m_handle, &CropBoxHandle::dragged, this, &CropBoxOverlay::resizeBy);
    connect(m_handle, &CropBoxHandle::dragEnded, this, &CropBoxOverlay::endDrag);
    m_handle->setAccessibleName(QStringLiteral("Resize ") + label);
    // Without a binding the box shows a default `CropFocus` and every edit is dropped.
    if (m_reframe)
        connect(m_reframe, &ReframeBinding::changed, this, &CropBoxOverlay::place);
    place();
}

void CropBoxOverlay::setAspect(double aspect)
{
    // An unchanged aspect skips the re-placement and its repaints.
    if (aspect == m_aspect)
        return;
    m_aspect = aspect;
    place();
}

QRectF CropBoxOverlay::pictureRect() const
{
    return PlayerView::pictureRect(m_sourceSize, QRectF(rect()));
}

CropFocus CropBoxOverlay::cropFocus() const
{
    // `m_focus` picks which `CropFocus` member of the framing this box edits; a binding that has
    // gone (the `QPointer` turned null) gives a default focus.
    return m_reframe ? m_reframe->value().*m_focus : CropFocus{};
}

UnitRect CropBoxOverlay::unitRect() const
{
    return CropMath::normalizedRect(cropFocus(), m_aspect, m_sourceSize.width(), m_sourceSize.height());
}

QRectF CropBoxOverlay::boxRect() const
{
    const QRectF picture = pictureRect();
    const UnitRect unit = unitRect();
    return QRectF(picture.x() + unit.x * picture.width(), picture.y() + unit.y * picture.height(),
                  unit.width * picture.width(), unit.height * picture.height());
}

QWidget* CropBoxOverlay::handle() const
{
    return m_handle;
}

void CropBoxOverlay::setCropFocus(const CropFocus& focus)
{
    if (!m_reframe)
        return;
    // The whole framing is copied and only this box's member replaced, so its other fields survive
    // the write.
    Reframe reframe = m_reframe->value();
    reframe.*m_focus = focus;
    m_reframe->set(reframe);
}

void CropBoxOverlay::moveBy(QPointF translation)
{
    const QRectF picture = pictureRect();
    // An empty picture would make the division by its width or height below meaningless.
    if (picture.isEmpty())
        return;
    // The focus at the drag's first step is kept, and each step applies the whole offset to that
    // start rather than to the previous step, so steps do not pile up.
    if (!m_moveStart)
        m_moveStart = cropFocus();
    setCropFocus(CropMath::moved(*m_moveStart, translation.x() / picture.width(), translation.y() / picture.height(),
                             m_aspect, m_sourceSize.width(), m_sourceSize.height()));
}

void CropBoxOverlay::resizeBy(QPointF translation)
{
    const QRectF picture = pictureRect();
    if (picture.isEmpty())
        return;
    // Like `moveBy`, the rectangle at the drag's first step is the base of every step.
    if (!m_resizeStart)
        m_resizeStart = unitRect();
    // Only the width counts: the crop keeps its shape, and its top-left
    // corner stays where the resize began.
    const double width = std::max(m_resizeStart->width + translation.x() / picture.width(), minimumWidth);
    // The wanted width gives a zoom, and a centred rectangle at that zoom gives the box's size.
    // Only its width and height are used, to put the new centre half a size from the starting
    // top-left corner. For example, a start width of 0.3 dragged 64 px over a 640-px picture asks
    // for 0.4.
    const double zoom = CropMath::zoom(width, m_aspect, m_sourceSize.width(), m_sourceSize.height());
    const UnitRect size = CropMath::normalizedRect(CropFocus{0.5, 0.5, zoom}, m_aspect, m_sourceSize.width(),
                                                   m_sourceSize.height());
    setCropFocus(CropFocus{m_resizeStart->x + size.width / 2, m_resizeStart->y + size.height / 2, zoom});
}

void CropBoxOverlay::endDrag()
{
    // Both starts are cleared whichever drag ended, so the next drag takes a fresh start.
    m_moveStart.reset();
    m_resizeStart.reset();
}

void CropBoxOverlay::place()
{
    const QRectF box = boxRect();
    // The old mask is kept so that the place the box leaves can be repainted.
    const QRegion before = mask();
    m_handle->centreOn(box.bottomRight());
    // The mask limits the pointer to the box and the handle's round reach.
    QRegion mask(box.toAlignedRect());
    mask += QRegion(m_handle->geometry(), QRegion::Ellipse);
    setMask(mask);
    repaintBeneath(before - mask);
    update();
}

void CropBoxOverlay::repaintBeneath(const QRegion& area)
{
    QWidget* pane = parentWidget();
    if (!pane || area.isEmpty())
        return;
    // Qt hands the place a box leaves to the pane, and drops it there: the
    // pane's player paints opaquely over all of it, so nothing would repaint
    // the box's old edge. Each widget of the pane repaints that place itself.
    const QRegion inPane = area.translated(pos());
    // The region is moved into the pane's coordinates here, and into each sibling's own by
    // subtracting that sibling's position; hidden siblings are skipped.
    pane->update(inPane);
    for (QObject* child : pane->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && sibling != this && sibling->isVisible())
            sibling->update(inPane.translated(-sibling->pos()));
    }
}

void CropBoxOverlay::resizeEvent(QResizeEvent*)
{
    place();
}

void CropBoxOverlay::paintEvent(QPaintEvent*)
{
    const QRectF box = boxRect();
    if (box.isEmpty())
        return;
    QPainter painter(this);
    QColor tint = m_color;
    // A faint fill at a tenth of the colour's opacity.
    tint.setAlphaF(0.1f);
    painter.fillRect(box, tint);
    // The border lies inside the box's edge.
    QPen border(m_color, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 2-px pen's width, the stroke falls wholly inside the box.
    painter.drawRect(box.adjusted(1, 1, -1, -1));

    QFont font = this->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The label chip sits on the box's top-left corner, with 5 px of padding on each side of the
    // text and 2 px above and below.
    const QRectF chip(box.topLeft(), QSizeF(metrics.horizontalAdvance(m_label) + 10, metrics.height() + 4));
    painter.fillRect(chip, m_color);
    painter.setPen(Qt::black);
    painter.drawText(chip, Qt::AlignCenter, m_label);
}

void CropBoxOverlay::mousePressEvent(QMouseEvent* event)
{
    // A press other than the left button is ignored, so it passes on to the parent.
    if (!m_drag.press(event->scenePosition(), event->button()))
        event->ignore();
}

void CropBoxOverlay::mouseMoveEvent(QMouseEvent* event)
{
    // A move yields an offset only once the press has passed the drag threshold.
    if (const std::optional<QPointF> by = m_drag.move(event->scenePosition()))
        moveBy(*by);
}

void CropBoxOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the box does nothing, and in particular does not reach the
    // pane's play and pause.
    if (m_drag.release(event->button()))
        endDrag();
}
