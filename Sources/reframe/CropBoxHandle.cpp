/*
 * A round handle placed on the crop box. The widget is reach × reach with an elliptical mask, so
 * only that circle takes clicks, while a smaller circle of diameter side is painted at its centre.
 * Mouse events go to a drag tracker; moves are reported through dragged() and the end through
 * dragEnded().
 */
#include "reframe/CropBoxHandle.h"

#include "reframe/DragThreshold.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

CropBoxHandle::CropBoxHandle(QColor color, double side, double reach, QWidget* box)
    : QWidget(box), m_color(color), m_side(side), m_reach(reach)
{
    const int reachPx = int(reach);
    resize(reachPx, reachPx);
    setMask(QRegion(0, 0, reachPx, reachPx, QRegion::Ellipse));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
}

void CropBoxHandle::centreOn(QPointF point)
{
    const double half = m_reach / 2;
    // Rounded to whole pixels: with reach 24, the point (100.4, 50) moves the widget to (88, 38).
    move(int(std::lround(point.x() - half)), int(std::lround(point.y() - half)));
}

void CropBoxHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = m_side;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(circle);
    painter.setPen(QPen(QColor(0, 0, 0, 128), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel, so the 1-pixel outline falls inside the filled circle.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CropBoxHandle::mousePressEvent(QMouseEvent* event)
{
    // An ignored press passes to the box beneath.
    if (!m_drag.press(event->scenePosition(), event->button()))
        event->ignore();
}

void CropBoxHandle::mouseMoveEvent(QMouseEvent* event)
{
    // Scene positions stay fixed while the handle itself moves, so the drag's reference does not
    // shift.
    if (const std::optional<QPointF> by = m_drag.move(event->scenePosition()))
        emit dragged(*by);
}

void CropBoxHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag.release(event->button()))
        emit dragEnded();
}
