#pragma once

#include <QLineF>
#include <QPointF>

// A press turns into a drag once the pointer has moved this far (in points)
// from where it went down; a shorter press is a click.
namespace DragThreshold {

constexpr double distance = 1;

inline bool reached(QPointF from, QPointF to)
{
    return QLineF(from, to).length() >= distance;
}

} // namespace DragThreshold
