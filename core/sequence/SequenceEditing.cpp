#include "core/sequence/SequenceEditing.h"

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
    // A time that is not a number, or is infinite, is a caller's fault: the
    // piece stays as it was rather than jumping to an end.
    if (!std::isfinite(t) || !std::isfinite(clip.outPoint))
        return clip;
    TimelineClip result = clip;
    // The source starts at 0: a piece shorter than the minimum at the very
    // start keeps its in point at 0 rather than reaching before the media.
    result.inPoint = std::max(std::min(std::max(t, 0.0), clip.outPoint - minimumClipDuration), 0.0);
    return result;
}

TimelineClip trimmingEnd(const TimelineClip& clip, double t, double sourceDuration)
{
    if (!std::isfinite(t) || !std::isfinite(sourceDuration) || !std::isfinite(clip.inPoint))
        return clip;
    TimelineClip result = clip;
    const double end = std::max(sourceDuration, 0.0);
    result.outPoint = std::min(std::max(std::min(t, end), clip.inPoint + minimumClipDuration), end);
    // Near the end of the source the minimum length can only be kept by
    // moving the in point back.
    if (result.outPoint - result.inPoint < minimumClipDuration)
        result.inPoint = std::max(result.outPoint - minimumClipDuration, 0.0);
    return result;
}

} // namespace SequenceEditing
