#pragma once

#include <QRectF>

// Where everything of the trim strip lies for a given width, height and clip
// length, and how pointer positions and drags turn into times. Positions are
// in points from the strip's top-left corner; the media lies between the two
// handle bands, so a time t sits at handleWidth + x(t).
class TrimStripGeometry {
public:
    enum class Handle { start, end };

    static constexpr double handleWidth = 14;
    static constexpr double frameLine = 3;
    static constexpr double overhang = 4;
    // How far around a handle a press still grabs it.
    static constexpr double grabMargin = 4;
    static constexpr double playheadWidth = 3;
    // The shortest selection a handle drag leaves (or the whole clip when shorter).
    static constexpr double minimumGap = 0.1;

    TrimStripGeometry(double width, double height, double duration);

    double width() const { return m_width; }
    double height() const { return m_height; }
    double duration() const { return m_duration; }

    // The width the media spans: never below one point, so nothing divides by zero.
    double usable() const;
    // A time's distance from the usable area's left end, clamped to the media.
    double x(double seconds) const;
    // The time under a pointer at p points from the usable area's left end.
    double timeAt(double p) const;
    // The time a handle drag reaches: the handle's position when the drag
    // began plus the pointer's travel since.
    double dragTime(double anchorX, double travel) const;
    // The point a handle drag stores, kept a minimum gap from the other point
    // and inside the clip.
    double dragged(Handle handle, double time, double inPoint, double outPoint) const;

    QRectF mediaArea() const;
    QRectF dimBefore(double inPoint) const;
    QRectF dimAfter(double outPoint) const;
    QRectF topEdge(double inPoint, double outPoint) const;
    QRectF bottomEdge(double inPoint, double outPoint) const;
    QRectF handleRect(Handle handle, double seconds) const;
    // The handle's rectangle grown by the grab margin on every side.
    QRectF grabArea(Handle handle, double seconds) const;
    // Centred on the time, reaching the overhang above and below the strip.
    QRectF playhead(double seconds) const;

private:
    double m_width;
    double m_height;
    double m_duration;
};
