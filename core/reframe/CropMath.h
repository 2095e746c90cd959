#pragma once

#include "core/reframe/CropFocus.h"
#include "core/reframe/PixelRect.h"
#include "core/reframe/UnitRect.h"

// Pure geometry of crop boxes, shared by the layout plans and the framing
// views. Aspects are width ÷ height of the output panel the box fills.
namespace CropMath {

struct BoxSize {
    double width = 1;
    double height = 1;
};

// The box at zoom 1: the largest box of the panel's aspect inside the source,
// in unit coordinates. The whole picture when an input is not positive.
BoxSize fullBox(double aspect, double sourceWidth, double sourceHeight);

// The unit rectangle a box covers, zoom clamped, moved (never shrunk) to lie
// inside the picture. The whole picture when an input is not positive.
UnitRect normalizedRect(const CropFocus& focus, double aspect, double sourceWidth, double sourceHeight);

// The rectangle in source pixels, with even width and height (at least 2,
// at most the source side made even) and its origin kept inside the source.
PixelRect pixelRect(const UnitRect& rect, qint64 sourceWidth, qint64 sourceHeight);

// The box shifted by a distance in unit coordinates, starting from where it is
// drawn (so a stored centre too near an edge is pulled in first) and kept
// inside the picture. The zoom is kept as stored.
CropFocus moved(const CropFocus& focus, double byX, double byY, double aspect, double sourceWidth,
                double sourceHeight);

// The zoom at which a box of the panel aspect is the wanted width wide,
// clamped to 1…10; 10 for a width that is not positive.
double zoom(double forWidth, double aspect, double sourceWidth, double sourceHeight);

// A side in pixels with its fraction dropped, kept within the range of int
// (not-a-number gives 0), for sizes that arrive as floating point.
int wholeSide(double side);

// Nearest whole number, halves away from zero.
qint64 roundHalfAway(double value);
// 2 × round(value ÷ 2), at least 2, at most the limit made even; 1 for a
// limit of 1 (a source one pixel across).
qint64 even(double value, qint64 limit);

} // namespace CropMath
