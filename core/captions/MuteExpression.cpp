#include "captions/MuteExpression.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Fixed notation with up to six decimals and no trailing zeros: ffmpeg reads
// it, and it never turns into an exponent.
QString number(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace

QString muteVolumeExpression(const QList<MuteRange>& ranges, double fadeSeconds)
{
    const double fade = std::isfinite(fadeSeconds) ? std::max(fadeSeconds, 0.0) : 0.0;
    QStringList factors;
    for (const MuteRange& range : ranges) {
        const double lower = range.first;
        const double upper = range.second;
        if (!std::isfinite(lower) || !std::isfinite(upper) || upper < lower)
            continue;
        if (fade <= 0) {
            factors << QStringLiteral("(1-between(t,%1,%2))").arg(number(lower), number(upper));
            continue;
        }
        // Falling ramp over [downStart, downStart + fade], rising ramp over
        // [upper, upper + fade]; the larger of the two is the gain, so a range
        // shorter than its fade still comes back up in time.
        const double downEnd = std::max(lower - fade, 0.0) + fade;
        const double rampUpStart = std::max(upper, 0.0);
        factors << QStringLiteral("max(clip((%1-t)/%3,0,1),clip((t-%2)/%3,0,1))")
                       .arg(number(downEnd), number(rampUpStart), number(fade));
    }
    return factors.isEmpty() ? QStringLiteral("1") : factors.join(QLatin1Char('*'));
}

QString muteVolumeFilter(const QList<MuteRange>& ranges, double fadeSeconds)
{
    return QStringLiteral("volume='%1':eval=frame").arg(muteVolumeExpression(ranges, fadeSeconds));
}
