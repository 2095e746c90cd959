#pragma once

#include "reframe/DragThreshold.h"

#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class ReframeBinding;

// The line between face cam and gameplay across the result picture of a
// face-cam layout. Dragging it up or down shares the output's height between
// the two panels: dragging down always moves the line down. It places itself
// in its parent (the result pane) where the line between the panels shows.
class SplitDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 22;

    SplitDivider(ReframeBinding* reframe, QSize outputSize, QWidget* parent);

    void setOutputSize(QSize outputSize);
    // Where the result picture shows in the parent.
    QRectF resultRect() const;
    // The face cam's share as drawn: the framing's, kept within its limits.
    double share() const;
    // The line's height in the parent.
    double lineY() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();

    QPointer<ReframeBinding> m_reframe;
    QSize m_outputSize;
    double m_drawnShare = 0;
    DragGesture m_drag;
    std::optional<double> m_dragStart;
};
