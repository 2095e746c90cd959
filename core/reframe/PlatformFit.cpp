/*
 * Judges a planned result by its duration first and then its orientation, returning the first
 * failing rule's message or a fitting verdict.
 */
#include "core/reframe/PlatformFit.h"

namespace PlatformFit {

Verdict verdict(double duration, int outputWidth, int outputHeight)
{
    if (duration > shortFormLimit + 0.05)
        return {false, QStringLiteral("Over 3 minutes: too long for Shorts and Reels")};
    // A square output counts as vertical and passes.
    if (outputHeight < outputWidth)
        return {false, QStringLiteral("Landscape: Shorts, Reels and TikTok expect vertical")};
    return {true, QStringLiteral("Fits Shorts, Reels and TikTok")};
}

} // namespace PlatformFit
