/*
 * Finds the most replayed sections of a video from its heat buckets, and samples the heat as a
 * curve. moments picks local peaks above a floor and past the opening, then ranks them by heat. It
 * grows each peak over neighbouring buckets that keep enough of the peak's value, bounds the
 * section's length, and keeps it only when it overlaps no section already kept. samples walks the
 * buckets once, forward, blending between bucket centres. Both treat neighbouring indices as
 * neighbouring times.
 */
#include "core/downloads/ReplayAnalysis.h"

#include <algorithm>
#include <numeric>

namespace ReplayAnalysis {

QList<ReplayMoment> moments(const QList<ReplayPoint>& points, double duration, int count)
{
    QList<ReplayMoment> result;
    const qsizetype n = points.size();
    // Fewer than three buckets, or a duration that is zero, negative or NaN, gives no moments.
    if (n < 3 || !(duration > 0))
        return result;

    double widest = 0;
    double sum = 0;
    for (const ReplayPoint& point : points) {
        widest = std::max(widest, point.end - point.start);
        sum += point.value;
    }
    // The opening cut is never narrower than the widest bucket. For a 600 s video with 10 s
    // buckets, 4% is 24 s; with 30 s buckets the cut is 30 s.
    const double openingCut = std::max(duration * openingShare, widest);
    const double mean = sum / static_cast<double>(n);
    // A peak must reach 15% above the mean heat and never less than 0.2. A mean of 0.3 gives a
    // floor of 0.345; a mean of 0.1 gives 0.2.
    const double floor = 1.15 * mean >= 0.2 ? 1.15 * mean : 0.2;

    QList<qsizetype> peaks;
    for (qsizetype i = 0; i < n; ++i) {
        const double value = points[i].value;
        // The first and last buckets are compared against 0 past the ends of the list. On a flat
        // top only the last bucket qualifies, because it needs value >= before but value > after.
        const double before = i > 0 ? points[i - 1].value : 0;
        const double after = i + 1 < n ? points[i + 1].value : 0;
        // Heat reported past the video's stated length gives no section there.
        if (points[i].start >= openingCut && points[i].start < duration && value >= before && value > after
            && value >= floor)
            peaks.append(i);
    }
    // The stable sort keeps equal peaks in time order, so the earlier of two equal peaks is tried
    // first.
    std::stable_sort(peaks.begin(), peaks.end(),
                     [&points](qsizetype a, qsizetype b) { return points[a].value > points[b].value; });

    // A section lasts at least one bucket and at least 15 s, but no longer than the video. It
    // lasts at most max(widest, 60) s.
    const double shortest = std::min(std::max(widest, 15.0), duration);
    const double longest = std::max(widest, 60.0);

    for (const qsizetype p : peaks) {
        const double threshold = shoulder * points[p].value;
        qsizetype lo = p;
        // Growth to the left stops at the opening cut; growth to the right has no such stop.
        while (lo > 0 && points[lo - 1].value >= threshold && points[lo - 1].start >= openingCut)
            --lo;
        qsizetype hi = p;
        while (hi + 1 < n && points[hi + 1].value >= threshold)
            ++hi;

        double start = points[lo].start;
        double end = points[hi].end;
        const double peakTime = (points[p].start + points[p].end) / 2;
        // A section that is too long is cut around the peak, starting 60% of the longest length
        // before it. With a peak at 100 s and a longest length of 60 s, start becomes at least 64
        // and end at most start + 60.
        if (end - start > longest) {
            start = std::max(start, peakTime - 0.6 * longest);
            end = std::min(end, start + longest);
        }
        // A section that is too short is rebuilt around the peak inside [0, duration]. With a peak
        // at 10 s and a shortest length of 15 s, start = max(0, min(duration − 15, 1)) = 1 and end
        // is 16.
        if (end - start < shortest) {
            start = std::max(0.0, std::min(duration - shortest, peakTime - 0.6 * shortest));
            end = start + shortest;
        }
        end = std::min(end, duration);
        if (!(end > start))
            continue;

        // The overlap test is strict, so two sections that only share an end point are both kept.
        const bool overlaps = std::any_of(result.cbegin(), result.cend(), [&](const ReplayMoment& other) {
            return end > other.start && other.end > start;
        });
        if (overlaps)
            continue;
        result.append({peakTime, start, end, points[p].value});
        // A count of 0 or less never equals the size after an append, so every peak is tried.
        if (result.size() == count)
            break;
    }
    return result;
}

QList<double> samples(const QList<ReplayPoint>& points, double from, double length, int count)
{
    QList<double> result;
    const qsizetype n = points.size();
    if (n == 0 || !(length > 0) || count < 1)
        return result;
    result.reserve(count);
    const auto centre = [&points](qsizetype k) { return (points[k].start + points[k].end) / 2; };

    qsizetype k = 0;
    for (int i = 0; i < count; ++i) {
        // Each sample sits in the middle of its slice: from 0, length 10 and count 5 give t = 1,
        // 3, 5, 7, 9.
        const double t = from + length * (i + 0.5) / count;
        // Because t only grows, k only moves forward and the walk stays linear. k settles on the
        // first bucket whose end lies past t, or on the last bucket.
        while (k + 1 < n && points[k].end <= t)
            ++k;
        const double ck = centre(k);
        qsizetype j = k;
        // The neighbour j is the bucket on the side of k's centre where t lies. At the first or
        // last bucket there is no such neighbour, j equals k, and the value stays flat.
        if (t < ck)
            j = k > 0 ? k - 1 : k;
        else
            j = k + 1 < n ? k + 1 : k;
        double value = points[k].value;
        const double cj = centre(j);
        if (j != k && cj != ck) {
            // For centres 5 and 15 with values 0.2 and 0.6, t = 10 gives f = 0.5 and a value of
            // 0.4. The clamp keeps the value between the two buckets' values.
            const double f = std::clamp((t - ck) / (cj - ck), 0.0, 1.0);
            value = points[k].value + f * (points[j].value - points[k].value);
        }
        result.append(value);
    }
    return result;
}

} // namespace ReplayAnalysis
