/*
 * Traces the cap clockwise from its top-left: 2-point rounded top corners, straight sides down to
 * 55 % of the height, then both sides meeting in a point at the bottom centre.
 */
#include "editor/PlayheadCap.h"

namespace PlayheadCap {

QPainterPath path(const QRectF& rect)
{
    const double h = rect.height();
    QPainterPath outline;
    outline.moveTo(rect.left() + 2, rect.top());
    outline.lineTo(rect.right() - 2, rect.top());
    outline.quadTo(QPointF(rect.right(), rect.top()), QPointF(rect.right(), rect.top() + 2));
    outline.lineTo(rect.right(), 0.55 * h);
    outline.lineTo(rect.center().x(), rect.bottom());
    outline.lineTo(rect.left(), 0.55 * h);
    outline.lineTo(rect.left(), rect.top() + 2);
    outline.quadTo(QPointF(rect.left(), rect.top()), QPointF(rect.left() + 2, rect.top()));
    outline.closeSubpath();
    return outline;
}

} // namespace PlayheadCap
