/*
 * Builds a wanted section, widens it by padding on each side for the download, and maps the wanted
 * bounds into that wider file. downloadSectionsArgument and trimPoints both derive from
 * paddedRange, so for the same duration they use the same lower bound.
 */
#include "core/downloads/SectionRequest.h"

#include <algorithm>
#include <cmath>

// A negative start becomes 0, and an end before the start becomes the start: (−5, −2) gives [0,
// 0]. Infinities pass through here; fromBounds refuses them.
SectionRequest::SectionRequest(double startSeconds, double endSeconds)
    : start(std::max(startSeconds, 0.0)), end(std::max(endSeconds, std::max(startSeconds, 0.0)))
{
}

std::optional<SectionRequest> SectionRequest::fromBounds(double startSeconds, double endSeconds)
{
    if (!std::isfinite(startSeconds) || !std::isfinite(endSeconds))
        return std::nullopt;
    return SectionRequest(startSeconds, endSeconds);
}

bool SectionRequest::isFinite() const { return std::isfinite(start) && std::isfinite(end); }

SectionRequest::Range SectionRequest::paddedRange(std::optional<double> videoDuration) const
{
    Range range;
    range.lower = std::max(start - padding, 0.0);
    range.upper = end + padding;
    // A known duration shorter than end + padding caps the upper bound: start 10, end 20 and
    // duration 21 give [7, 21].
    if (videoDuration && *videoDuration > 0 && *videoDuration < end + padding)
        range.upper = *videoDuration;
    // A duration below the lower bound would leave upper below lower, so upper is raised to match
    // and the range is empty.
    if (range.upper < range.lower)
        range.upper = range.lower;
    return range;
}

QString SectionRequest::downloadSectionsArgument(std::optional<double> videoDuration) const
{
    const Range range = paddedRange(videoDuration);
    // asprintf always writes a point as the decimal mark.
    return QString::asprintf("*%.3f-%.3f", range.lower, range.upper);
}

SectionRequest::TrimPoints SectionRequest::trimPoints(std::optional<double> videoDuration) const
{
    const double lower = paddedRange(videoDuration).lower;
    // With start 10 and end 20 the lower bound is 7, so the trim points are 3 and 13. With start 1
    // the lower bound is 0 and the in point stays 1.
    return {start - lower, end - lower};
}
