/*
 * Pure functions over times in seconds that decide restarts, stops and seek targets.
 */
#include "core/library/PlaybackRules.h"

#include <algorithm>
#include <cmath>

namespace PlaybackRules {

std::optional<double> restartFrom(double playhead, double duration, std::optional<double> stopAt,
                                  std::optional<double> restartAt)
{
    // With stopAt 10, a playhead at 9.96 counts as at the stop and restarts; at 9.94 it plays on.
    const bool atStop = stopAt && playhead >= *stopAt - replayMargin;
    const bool atEnd = duration > 0 && playhead >= duration - replayMargin;
    if (atStop || atEnd)
        return restartAt.value_or(0);
    return std::nullopt;
}

bool reachesStop(double report, bool playing, std::optional<double> stopAt)
{
    return stopAt && playing && report >= *stopAt - stopMargin;
}

double clampedSeek(double seconds, double duration)
{
    const double upper = duration > 0 ? duration : 0;
    // NaN would pass through min and max unchanged, so it is caught first.
    if (std::isnan(seconds))
        return 0;
    return std::max(0.0, std::min(seconds, upper));
}

} // namespace PlaybackRules
