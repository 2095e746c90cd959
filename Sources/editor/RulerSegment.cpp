/*
 * Picks a tick spacing for a zoom, lists the ticks that fall in one ruler tile and paints them
 * with their time labels; ticks and paint both take the spacing from interval, so the labels'
 * format matches the ticks.
 */
#include "editor/RulerSegment.h"

#include "core/library/TimeFormat.h"

#include <QFont>
#include <QPainter>
#include <QPalette>

#include <array>
#include <cmath>

namespace RulerSegment {

Interval interval(double zoom)
{
    // At 50 points per second, 2 s is the first major giving at least 64 points (100), so the
    // minor is 0.4 s; below about 0.018 points per second nothing fits and 3600 stays.
    static constexpr std::array majors{0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0};
    double major = 3600;
    for (const double candidate : majors)
        if (zoom * candidate >= 64) {
            major = candidate;
            break;
        }
    return {major, major / 5, major < 1};
}

QList<Tick> ticks(double originX, double zoom, double tileWidth)
{
    QList<Tick> result;
    if (!(zoom > 0))
        return result;
    const Interval chosen = interval(zoom);
    const double m = chosen.minor;
    // Indices count minor intervals from time zero and are clamped at 0, so no negative times
    // appear; at origin 0, zoom 50 and minor 0.4 they run from 0 to 40, every fifth one major.
    const double first = std::max(0.0, std::floor((originX - lookBehind) / zoom / m));
    const double last = std::ceil((tileWidth + originX) / zoom / m);
    if (last < first)
        return result;
    // False only under the 3600 fallback, because any chosen major gives minors of at least 12.8
    // points.
    const bool minorVisible = zoom * m >= 5;
    for (auto i = static_cast<qint64>(first); i <= static_cast<qint64>(last); ++i) {
        const bool major = i % 5 == 0;
        if (!major && !minorVisible)
            continue;
        const double seconds = m * static_cast<double>(i);
        result.append({zoom * seconds - originX, major, seconds});
    }
    return result;
}

void paint(QPainter& painter, const QRectF& rect, double originX, double zoom, const QPalette& palette)
{
    const Interval chosen = interval(zoom);
    QColor text = palette.color(QPalette::WindowText);
    QColor majorColor = text;
    majorColor.setAlphaF(0.4f);
    QColor minorColor = text;
    minorColor.setAlphaF(0.2f);
    QFont font = painter.font();
    font.setPointSizeF(9.5);
    painter.save();
    painter.setFont(font);
    const QColor labelColor = palette.color(QPalette::PlaceholderText);
    for (const Tick& tick : ticks(originX, zoom, rect.width())) {
        const double x = rect.left() + tick.x;
        const double length = tick.major ? 9 : 4;
        painter.fillRect(QRectF(x, rect.bottom() - length, 1, length), tick.major ? majorColor : minorColor);
        if (tick.major) {
            painter.setPen(labelColor);
            painter.drawText(QPointF(x + 4, rect.top() + 2 + painter.fontMetrics().ascent()),
                             TimeFormat::clock(tick.seconds, chosen.tenths));
        }
    }
    painter.restore();
}

} // namespace RulerSegment
