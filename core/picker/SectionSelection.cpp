/*
 * Plain arithmetic behind the picker's section, seek bar, zoom strip and arrow keys. Each function
 * takes times in seconds and returns a clamped time or range, using the shortest-section, margin
 * and step constants from the header.
 */
#include "core/picker/SectionSelection.h"

#include <algorithm>

namespace SectionSelection {

Range preset(double duration, std::optional<double> linkStart)
{
    // Example: a link start of 500 in a 120 s video is capped at 119, one second before the end;
    // with length 0 the cap is 0.
    const double start = std::min(std::max(duration - 1, 0.0), linkStart.value_or(0));
    // With start 119 in a 120 s video the end is 120; with unknown length (0) it is always start +
    // 60.
    const double end = duration > 0 && duration < start + 60 ? duration : start + 60;
    return {start, end};
}

double clampSeek(double seconds, double duration)
{
    if (duration > 0)
        seconds = std::min(seconds, duration);
    return std::max(seconds, 0.0);
}

Range momentSection(const ReplayMoment& moment)
{
    return {moment.start, moment.end <= moment.start + shortest ? moment.start + shortest : moment.end};
}

double startAt(double playhead, double outPoint)
{
    return std::max(std::min(playhead, outPoint - shortest), 0.0);
}

double endAt(double playhead, double inPoint)
{
    return std::max(playhead, inPoint + shortest);
}

Range zoomWindow(double inPoint, double outPoint, double duration)
{
    const double length = outPoint - inPoint;
    // Example: a 10 s selection gets 30 s on each side, a 50 s one gets 50 s.
    const double margin = length >= zoomMargin ? length : zoomMargin;
    const double lower = std::max(inPoint - margin, 0.0);
    // A video of unknown length (0) is not cut; nor is a selection that lies
    // beyond the video's end, so the window never turns upside down.
    const double upper = duration > 0 ? std::min(outPoint + margin, duration) : outPoint + margin;
    return {lower, upper >= lower ? upper : std::max(outPoint + margin, lower)};
}

double nudgeStep(Preview preview, double framesPerSecond, bool forward, bool large)
{
    double step = blindStep;
    if (preview == Preview::stream)
        step = 1;
    else if (preview == Preview::storyboard)
        step = framesPerSecond > 0 && 1 / framesPerSecond >= 1 ? 1 / framesPerSecond : 1;
    if (!forward)
        step = -step;
    return large ? step * largeStepFactor : step;
}

bool canDownload(double inPoint, double outPoint)
{
    return std::max(outPoint - inPoint, 0.0) >= shortest;
}

} // namespace SectionSelection
