#pragma once

#include "core/captions/CaptionMetrics.h"

#include <cmath>

namespace SubtitleShadow {

// The drop-shadow depth of outlined caption text, in pixels.
inline double width(const CaptionMetrics& metrics)
{
    return std::ceil(0.04 * metrics.fontSize);
}

} // namespace SubtitleShadow
