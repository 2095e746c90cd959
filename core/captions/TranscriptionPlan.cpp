/*
 * Clips up to 600 s are heard whole, and a negative length gives 0–0. Longer clips are heard from
 * 10 s before the in point to 10 s after the out point, clamped to the clip.
 */
#include "core/captions/TranscriptionPlan.h"

namespace TranscriptionPlan {

Range range(double clipDuration, double inPoint, double outPoint)
{
    if (clipDuration <= wholeClipLimit)
        return {0, clipDuration > 0 ? clipDuration : 0};
    const double start = inPoint - padding;
    const double end = outPoint + padding;
    return {start < 0 ? 0 : start, end < clipDuration ? end : clipDuration};
}

} // namespace TranscriptionPlan
