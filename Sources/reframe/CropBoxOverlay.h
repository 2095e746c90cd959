#pragma once

#include "reframe/DragThreshold.h"

#include "core/reframe/CropFocus.h"
#include "core/reframe/Reframe.h"
#include "core/reframe/UnitRect.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class ReframeBinding;
class CropBoxHandle;

// One crop box over the source picture, with its corner handle: dragging the
// box moves the crop, dragging the handle resizes it, both kept inside the
// picture by the crop maths. The widget covers the whole source pane but
// takes the pointer only over the box and the handle; elsewhere clicks reach
// the pane beneath. It edits one of the framing's boxes through the binding
// and keeps nothing but the start of the drag in progress.
class CropBoxOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumWidth = 0.02; // of the source, for a resize
    static constexpr double handleSide = 14;
    static constexpr double handleReach = 26; // the circle that takes the pointer

    CropBoxOverlay(ReframeBinding* reframe, CropFocus Reframe::* focus, double aspect, QSizeF sourceSize,
                   const QColor& color, const QString& label, QWidget* parent = nullptr);

    // The shape of the output panel this crop fills (width ÷ height).
    void setAspect(double aspect);
    double aspect() const { return m_aspect; }
    QString label() const { return m_label; }
    QColor color() const { return m_color; }

    // Where the source picture shows in this widget, and the box over it.
    QRectF pictureRect() const;
    UnitRect unitRect() const;
    QRectF boxRect() const;
    QWidget* handle() const;

    // The steps of the two drags, by the pointer's whole offset from where
    // the drag began; the handle forwards its drag here.
    void moveBy(QPointF translation);
    void resizeBy(QPointF translation);
    void endDrag();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CropFocus cropFocus() const;
    void setCropFocus(const CropFocus& focus);
    void place();
    // Repaints a place of this widget on the pane and its other widgets.
    void repaintBeneath(const QRegion& area);

    QPointer<ReframeBinding> m_reframe;
    CropFocus Reframe::* m_focus;
    double m_aspect;
    QSizeF m_sourceSize;
    QColor m_color;
    QString m_label;
    CropBoxHandle* m_handle = nullptr;
    DragGesture m_drag;
    std::optional<CropFocus> m_moveStart;
    std::optional<UnitRect> m_resizeStart;
};
