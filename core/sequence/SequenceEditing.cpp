#include "sequence/SequenceEditing.h"

#include <algorithm>
#include <cmath>

namespace SequenceEditing {

double totalDuration(const QList<TimelineClip>& clips)
{
    double total = 0;
    for (const TimelineClip& clip : clips)
        total += clip.trimmedDuration();
    return total;
}

std::optional<double> startTime(const QUuid& id, const QList<TimelineClip>& clips)
{
    double start = 0;
    for (const TimelineClip& clip : clips) {
        if (clip.id == id)
            return start;
        start += clip.trimmedDuration();
    }
    return std::nullopt;
}

std::optional<Location> locate(double t, const QList<TimelineClip>& clips)
{
    if (clips.isEmpty() || !(t >= 0))
        return std::nullopt;
    double start = 0;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const double end = start + clips[i].trimmedDuration();
        if (t < end)
            return Location{i, t - start + clips[i].inPoint};
        if (i == clips.size() - 1 && t <= end + 1e-9)
            return Location{i, t - start + clips[i].inPoint};
        start = end;
    }
    return std::nullopt;
}

std::optional<SplitResult> split(const QList<TimelineClip>& clips, const QUuid& clipID, double t, const QUuid& newID)
{
    const auto found = std::find_if(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.id == clipID; });
    if (found == clips.end())
        return std::nullopt;
    constexpr double shortest = minimumClipDuration - 1e-9;
    if (!(t - found->inPoint >= shortest) || !(found->outPoint - t >= shortest))
        return std::nullopt;
    TimelineClip left = *found;
    left.outPoint = t;
    TimelineClip right = *found;
    right.id = newID;
    right.inPoint = t;
    right.outPoint = found->outPoint;
    SplitResult result;
    result.clips = clips;
    const qsizetype index = found - clips.begin();
    result.clips[index] = left;
    result.clips.insert(index + 1, right);
    result.rightID = newID;
    return result;
}

std::optional<SplitResult> splitAtSequenceTime(const QList<TimelineClip>& clips, double t, const QUuid& newID)
{
    const std::optional<Location> location = locate(t, clips);
    if (!location)
        return std::nullopt;
    return split(clips, clips[location->index].id, location->sourceTime, newID);
}

TimelineClip trimmingStart(const TimelineClip& clip, double t)
{
    TimelineClip result = clip;
    const double lower = (std::isnan(t) || t < 0) ? 0 : t;
    result.inPoint = std::min(lower, clip.outPoint - minimumClipDuration);
    return result;
}

TimelineClip trimmingEnd(const TimelineClip& clip, double t, double sourceDuration)
{
    TimelineClip result = clip;
    result.outPoint = std::max(std::min(t, sourceDuration), clip.inPoint + minimumClipDuration);
    return result;
}

} // namespace SequenceEditing
