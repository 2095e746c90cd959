#pragma once

#include <QList>
#include <QRectF>

class QPainter;
class QPalette;

// One 800-point tile of the timeline's time ruler: ticks every minor
// interval, a longer tick with a time label every major one. The tile starts
// at originX points after the ruler's time zero (negative for the first).
namespace RulerSegment {

inline constexpr double width = 800;
inline constexpr double height = 22;
// Ticks this far before a tile still belong to it: their labels reach in.
inline constexpr double lookBehind = 70;

struct Interval {
    double major = 3600;
    double minor = 720;
    bool tenths = false;
    bool operator==(const Interval&) const = default;
};
// The smallest interval whose major ticks lie at least 64 points apart.
Interval interval(double zoom);

struct Tick {
    double x = 0; // in the tile
    bool major = false;
    double seconds = 0;
    bool operator==(const Tick&) const = default;
};
// The ticks a tile of the given width draws, left to right.
QList<Tick> ticks(double originX, double zoom, double tileWidth = width);

// Draws the tile into rect (its left edge is the tile's) with the palette's
// text colours.
void paint(QPainter& painter, const QRectF& rect, double originX, double zoom, const QPalette& palette);

} // namespace RulerSegment
