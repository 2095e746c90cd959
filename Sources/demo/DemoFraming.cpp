/*
 * Derives the corner face-cam split by taking the face panel's shape from a plain split on the
 * same source.
 */
#include "demo/DemoFraming.h"

#include "core/reframe/CropMath.h"
#include "core/reframe/LayoutPlan.h"

namespace DemoFraming {

Reframe cornerSplit(double width, double height)
{
    constexpr double boxWidth = 480;
    constexpr double boxHeight = 360;
    constexpr double boxMargin = 40;
    // The face panel's shape comes from the plain split on this source.
    const LayoutPlan plan = LayoutPlan::make(split(), CropMath::wholeSide(width), CropMath::wholeSide(height));
    const PixelRect& panel = plan.panels.first().destination;
    // A panel of zero height falls back to a square aspect.
    const double aspect = panel.height > 0 ? double(panel.width) / double(panel.height) : 1;

    Reframe framing = split();
    framing.face.centerX = (boxMargin + boxWidth / 2) / width;
    // Both centres are fractions of the picture: for 1920 × 1080, centerX = 280 / 1920 ≈ 0.146 and
    // centerY = 860 / 1080 ≈ 0.796.
    framing.face.centerY = (height - boxMargin - boxHeight / 2) / height;
    framing.face.zoom = CropMath::zoom(boxWidth / width, aspect, width, height);
    return framing;
}

} // namespace DemoFraming
