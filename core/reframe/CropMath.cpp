/*
 * Builds crop boxes in stages: fullBox gives the zoom-1 box for a panel aspect, normalizedRect
 * scales it by the clamped zoom and slides it inside the unit square, and pixelRect turns that
 * into an even-sided pixel rectangle. moved starts from the same drawn box, so a drag sees the box
 * where it shows. Sizes that are not positive fall back to the whole picture.
 */
#include "core/reframe/CropMath.h"

#include "core/reframe/Reframe.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CropMath {

BoxSize fullBox(double aspect, double sourceWidth, double sourceHeight)
{
    if (!(aspect > 0) || !(sourceWidth > 0) || !(sourceHeight > 0))
        return {1, 1};
    const double sourceAspect = sourceWidth / sourceHeight;
    // Example: a 9:16 panel (0.5625) on a 16:9 source (about 1.778) is narrower, so the box is
    // about 0.316 wide and full height.
    if (aspect < sourceAspect)
        return {aspect / sourceAspect, 1};
    return {1, sourceAspect / aspect};
}

UnitRect normalizedRect(const CropFocus& focus, double aspect, double sourceWidth, double sourceHeight)
{
    if (!(aspect > 0) || !(sourceWidth > 0) || !(sourceHeight > 0))
        return {0, 0, 1, 1};
    const BoxSize full = fullBox(aspect, sourceWidth, sourceHeight);
    const double zoom = Reframe::clampZoom(focus.zoom);
    const double width = full.width / zoom;
    const double height = full.height / zoom;
    double x = focus.centerX - width / 2;
    double y = focus.centerY - height / 2;
    // The negated test also catches NaN, pinning the box to the left edge.
    if (!(x > 0))
        x = 0;
    if (!(y > 0))
        y = 0;
    if (x > 1 - width)
        x = 1 - width;
    if (y > 1 - height)
        y = 1 - height;
    return {x, y, width, height};
}

int wholeSide(double side)
{
    if (!(side > 0))
        return 0;
    // Checked before the cast, since converting a double beyond int's range is undefined.
    if (side >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(side));
}

qint64 roundHalfAway(double value)
{
    return static_cast<qint64>(std::llround(value));
}

qint64 even(double value, qint64 limit)
{
    // A side of a single pixel cannot be made even: it is taken whole rather
    // than cropped away to nothing.
    if (limit == 1)
        return 1;
    // Example: 7 gives 2 × round(3.5) = 8; 0.4 gives 0, which is raised to 2.
    qint64 result = 2 * roundHalfAway(value / 2);
    if (result < 2)
        result = 2;
    // For a limit of 1921 the even limit is 1920; a limit of 1 is handled above, since its even
    // limit would be 0.
    const qint64 evenLimit = limit - (limit % 2);
    if (result > evenLimit)
        result = evenLimit;
    return result;
}

PixelRect pixelRect(const UnitRect& rect, qint64 sourceWidth, qint64 sourceHeight)
{
    const double sw = static_cast<double>(sourceWidth);
    const double sh = static_cast<double>(sourceHeight);
    const qint64 width = even(rect.width * sw, sourceWidth);
    const qint64 height = even(rect.height * sh, sourceHeight);
    qint64 x = roundHalfAway(rect.x * sw);
    qint64 y = roundHalfAway(rect.y * sh);
    if (x < 0)
        x = 0;
    if (x > sourceWidth - width)
        x = sourceWidth - width;
    if (y < 0)
        y = 0;
    if (y > sourceHeight - height)
        y = sourceHeight - height;
    return {x, y, width, height};
}

CropFocus moved(const CropFocus& focus, double byX, double byY, double aspect, double sourceWidth,
                double sourceHeight)
{
    double originX = 0;
    double originY = 0;
    double halfWidth = 0.5;
    double halfHeight = 0.5;
    if (aspect > 0 && sourceWidth > 0 && sourceHeight > 0) {
        const UnitRect rect = normalizedRect(focus, aspect, sourceWidth, sourceHeight);
        originX = rect.x;
        originY = rect.y;
        halfWidth = rect.width / 2;
        halfHeight = rect.height / 2;
    }
    // The centre is rebuilt from the clamped rectangle, so a stored centre beyond the edge moves
    // from where the box is drawn.
    double centerX = originX + halfWidth + byX;
    double centerY = originY + halfHeight + byY;
    if (!(centerX > halfWidth))
        centerX = halfWidth;
    if (centerX > 1 - halfWidth)
        centerX = 1 - halfWidth;
    if (!(centerY > halfHeight))
        centerY = halfHeight;
    if (centerY > 1 - halfHeight)
        centerY = 1 - halfHeight;
    return {centerX, centerY, focus.zoom};
}

double zoom(double forWidth, double aspect, double sourceWidth, double sourceHeight)
{
    double fullWidth = 1;
    if (aspect > 0 && sourceWidth > 0 && sourceHeight > 0 && aspect < sourceWidth / sourceHeight)
        fullWidth = aspect / (sourceWidth / sourceHeight);
    // A zero, negative or NaN width returns the largest zoom instead of being divided by.
    if (!(forWidth > 0))
        return Reframe::zoomMax;
    return Reframe::clampZoom(fullWidth / forWidth);
}

} // namespace CropMath
