#pragma once

#include "reframe/DragThreshold.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class CropBoxOverlay;

// The round handle on a crop box's bottom-right corner: it takes the pointer
// over a circle wider than it is drawn and hands its drag to the box.
class CropBoxHandle : public QWidget {
    Q_OBJECT
public:
    explicit CropBoxHandle(CropBoxOverlay* box);

    // Centres the handle on a point of the box's widget.
    void centreOn(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CropBoxOverlay* m_box;
    DragGesture m_drag;
};
