#pragma once

// Which stretch of a clip the speech engines listen to: short clips whole,
// long ones only around the selection.
namespace TranscriptionPlan {

constexpr double wholeClipLimit = 600;
constexpr double padding = 10;

struct Range {
    double start = 0;
    double end = 0;
    bool operator==(const Range&) const = default;
};

Range range(double clipDuration, double inPoint, double outPoint);

} // namespace TranscriptionPlan
