/*
 * Answers whether a caption block would sit under the apps' own overlays. It measures the style at
 * the frame's size, then tests the block's centre and height against the platform's clear zone.
 */
#include "captions/CaptionPlacementCheck.h"

#include "core/captions/CaptionMetrics.h"
#include "core/captions/PlatformSafeArea.h"
#include "kit/CaptionFont.h"

namespace CaptionPlacementCheck {

bool isCovered(const CaptionStyle& style, const QSizeF& size)
{
    if (!PlatformSafeArea::applies(size.width(), size.height()))
        return false;
    const CaptionMetrics metrics(style, size.width(), size.height());
    const double blockHeight = metrics.heightFraction(CaptionFont::lineHeightRatio(metrics.fontPostScriptName));
    // The centre is divided by the frame height, so the clear-zone test gets it as a fraction of
    // the frame, like the block height.
    return !PlatformSafeArea::isClear(metrics.centerY / size.height(), blockHeight);
}

} // namespace CaptionPlacementCheck
