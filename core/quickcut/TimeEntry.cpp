/*
 * Parses typed text with TimeFormat::parse and clamps it; an inverted bound pair is resolved by
 * raising the upper bound to the lower one.
 */
#include "core/quickcut/TimeEntry.h"

#include "core/library/TimeFormat.h"

#include <algorithm>
#include <cmath>

namespace TimeEntry {

std::optional<double> committed(const QString& text, double minSeconds, double maxSeconds)
{
    const std::optional<double> typed = TimeFormat::parse(text);
    if (!typed || std::isnan(*typed))
        return std::nullopt;
    return std::min(std::max(*typed, minSeconds), std::max(minSeconds, maxSeconds));
}

} // namespace TimeEntry
