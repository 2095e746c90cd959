/*
 * Turns one progress-report line into the share of output written, clamped to 0..1.
 */
#include "core/export/ExportProgress.h"

#include <QByteArray>
#include <QList>

#include <cmath>

namespace ExportProgress {

std::optional<double> fraction(QByteArrayView line, double totalDuration)
{
    if (!line.startsWith("out_time_us=") && !line.startsWith("out_time_ms="))
        return std::nullopt;
    if (!(totalDuration > 0) || !std::isfinite(totalDuration))
        return std::nullopt;
    // The last non-empty piece after splitting on '=' is the value. For example,
    // "out_time_us=1500000" with a 3 s total gives 1.5 / 3 = 0.5.
    const QList<QByteArray> pieces = line.toByteArray().split('=');
    QByteArray value;
    for (const QByteArray& piece : pieces)
        if (!piece.isEmpty())
            value = piece;
    bool ok = false;
    const double microseconds = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(microseconds))
        return std::nullopt;
    const double share = microseconds / 1'000'000.0 / totalDuration;
    // A time of zero or less gives 0, and a time past the total gives 1.
    if (share <= 0)
        return 0.0;
    return share > 1 ? 1.0 : share;
}

} // namespace ExportProgress
