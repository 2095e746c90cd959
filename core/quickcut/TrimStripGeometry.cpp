/*
 * Converts between clip times and point positions on the trim strip and builds the rectangles
 * drawn for it. x() and timeFrom() map in opposite directions over usable(), and each rectangle
 * method adds handleWidth to turn a media-relative x into a strip position. Zero, negative and NaN
 * durations give 0 rather than being divided by.
 */
#include "core/quickcut/TrimStripGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A time from a fraction of the clip: never above the length, and 0 for a
// negative or undefined result or a clip without length.
double timeFrom(double duration, double numerator, double usable)
{
    // Written as a negated comparison so a NaN duration also returns 0.
    if (!(duration > 0))
        return 0;
    // Example: a 100 s clip over 200 usable points, numerator 50, gives 25 s; a numerator past the
    // usable width is capped at the duration.
    const double time = std::min(duration * numerator / usable, duration);
    if (std::isnan(time) || time < 0)
        return 0;
    return time;
}

} // namespace

TrimStripGeometry::TrimStripGeometry(double width, double height, double duration)
    : m_width(width), m_height(height), m_duration(duration)
{
}

double TrimStripGeometry::usable() const
{
    // A strip 20 points wide would leave −8; the floor of 1 keeps every division finite.
    return std::max(m_width - 2 * handleWidth, 1.0);
}

double TrimStripGeometry::x(double seconds) const
{
    if (!(m_duration > 0))
        return 0;
    const double fraction = seconds / m_duration;
    if (std::isnan(fraction))
        return 0;
    return usable() * std::clamp(fraction, 0.0, 1.0);
}

double TrimStripGeometry::timeAt(double p) const
{
    return timeFrom(m_duration, p, usable());
}

double TrimStripGeometry::dragTime(double anchorX, double travel) const
{
    return timeFrom(m_duration, anchorX + travel, usable());
}

double TrimStripGeometry::dragged(Handle handle, double time, double inPoint, double outPoint) const
{
    // For a clip shorter than the minimum gap, the gap shrinks to the clip's length so the handles
    // can still meet its ends.
    const double gap = std::min(m_duration, minimumGap);
    if (handle == Handle::end)
        return std::min(std::max(time, inPoint + gap), m_duration);
    return std::max(std::min(time, outPoint - gap), 0.0);
}

QRectF TrimStripGeometry::mediaArea() const
{
    return {handleWidth, 0, usable(), m_height};
}

QRectF TrimStripGeometry::dimBefore(double inPoint) const
{
    return {handleWidth, 0, x(inPoint), m_height};
}

QRectF TrimStripGeometry::dimAfter(double outPoint) const
{
    const double out = x(outPoint);
    return {handleWidth + out, 0, std::max(usable() - out, 0.0), m_height};
}

QRectF TrimStripGeometry::topEdge(double inPoint, double outPoint) const
{
    return {handleWidth + x(inPoint), 0, std::max(x(outPoint) - x(inPoint), 0.0), frameLine};
}

QRectF TrimStripGeometry::bottomEdge(double inPoint, double outPoint) const
{
    return {handleWidth + x(inPoint), m_height - frameLine, std::max(x(outPoint) - x(inPoint), 0.0), frameLine};
}

QRectF TrimStripGeometry::handleRect(Handle handle, double seconds) const
{
    // The start handle fills the band just left of its time, the end handle
    // the band just right of it.
    const double left = handle == Handle::start ? x(seconds) : handleWidth + x(seconds);
    return {left, 0, handleWidth, m_height};
}

QRectF TrimStripGeometry::grabArea(Handle handle, double seconds) const
{
    return handleRect(handle, seconds).adjusted(-grabMargin, -grabMargin, grabMargin, grabMargin);
}

QRectF TrimStripGeometry::playhead(double seconds) const
{
    return {handleWidth + x(seconds) - playheadWidth / 2, -overhang, playheadWidth, m_height + 2 * overhang};
}
