#include "reframe/CropBoxHandle.h"

#include "reframe/CropBoxOverlay.h"
#include "reframe/DragThreshold.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

CropBoxHandle::CropBoxHandle(CropBoxOverlay* box) : QWidget(box), m_box(box)
{
    const int reach = int(CropBoxOverlay::handleReach);
    resize(reach, reach);
    setMask(QRegion(0, 0, reach, reach, QRegion::Ellipse));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
}

void CropBoxHandle::centreOn(QPointF point)
{
    const double half = CropBoxOverlay::handleReach / 2;
    move(int(std::lround(point.x() - half)), int(std::lround(point.y() - half)));
}

void CropBoxHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = CropBoxOverlay::handleSide;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_box->color());
    painter.drawEllipse(circle);
    painter.setPen(QPen(QColor(0, 0, 0, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CropBoxHandle::mousePressEvent(QMouseEvent* event)
{
    if (!m_drag.press(event->scenePosition(), event->button()))
        event->ignore();
}

void CropBoxHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (const std::optional<QPointF> by = m_drag.move(event->scenePosition()))
        m_box->resizeBy(*by);
}

void CropBoxHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag.release(event->button()))
        m_box->endDrag();
}
