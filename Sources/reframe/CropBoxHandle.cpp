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
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedAt = event->scenePosition();
    m_dragging = false;
}

void CropBoxHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt)
        return;
    const QPointF at = event->scenePosition();
    if (!m_dragging && !DragThreshold::reached(*m_pressedAt, at))
        return;
    m_dragging = true;
    m_box->resizeBy(at - *m_pressedAt);
}

void CropBoxHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return;
    m_pressedAt.reset();
    m_dragging = false;
    m_box->endDrag();
}
