#pragma once

#include "reframe/DragThreshold.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <optional>

// The round handle on a crop box's bottom-right corner: it takes the pointer
// over a circle (reach wide) wider than it is drawn (side wide) and reports its
// drag; the box it sits on does the resizing.
class CropBoxHandle : public QWidget {
    Q_OBJECT
public:
    CropBoxHandle(QColor color, double side, double reach, QWidget* box);

    // Centres the handle on a point of the box's widget.
    void centreOn(QPointF point);

signals:
    // The pointer's whole offset from where the drag began, once past the threshold.
    void dragged(QPointF by);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_color;
    double m_side;
    double m_reach;
    DragGesture m_drag;
};
