/*
 * listened subtracts the gaps from the span coveredStart to coveredEnd and returns the stretches
 * that remain. covers asks whether a range fits inside one of those stretches, allowing a quarter
 * second at each end.
 */
#include "core/captions/Transcript.h"

#include <algorithm>

QList<TranscriptStretch> Transcript::listened() const
{
    QList<TranscriptStretch> result;
    double start = coveredStart;
    // Gaps are taken in list order. start only moves forward, so overlapping gaps are merged.
    for (const TranscriptStretch& gap : gaps) {
        if (gap.start > start)
            result.append({start, gap.start});
        start = std::max(start, gap.end);
    }
    // When the last gap ends exactly at coveredEnd, a zero-length stretch is still added.
    if (coveredEnd >= start)
        result.append({start, coveredEnd});
    return result;
}

bool Transcript::covers(double from, double to) const
{
    constexpr double slack = 0.25;
    for (const TranscriptStretch& stretch : listened()) {
        if (from >= stretch.start - slack && to <= stretch.end + slack)
            return true;
    }
    return false;
}
