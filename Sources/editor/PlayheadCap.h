#pragma once

#include <QPainterPath>
#include <QRectF>

// The marker heading the timeline's playhead line: flat top with rounded
// corners, straight sides, a point at the bottom middle.
namespace PlayheadCap {

// The outline for a rectangle whose top is at 0 (the side corners are placed
// at 55 % of its height from 0, not from its top).
QPainterPath path(const QRectF& rect);

} // namespace PlayheadCap
