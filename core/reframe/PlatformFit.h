#pragma once

#include <QString>

// Whether a planned result suits the short-form platforms: at most three
// minutes long and not wider than tall.
namespace PlatformFit {

constexpr double shortFormLimit = 180;

struct Verdict {
    bool fits = false;
    QString message; // the line shown to the user
    bool operator==(const Verdict&) const = default;
};

// The length is judged first, then the shape; 0.05 s over the limit is
// forgiven so that a three-minute selection rounded in the timeline passes.
Verdict verdict(double duration, int outputWidth, int outputHeight);

} // namespace PlatformFit
