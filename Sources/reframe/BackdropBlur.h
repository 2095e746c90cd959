#pragma once

#include <QImage>

// A Gaussian blur of a small picture, made of three box blurs (one pass
// across and one down each), whose cost does not grow with the radius. Edge
// pixels are repeated outwards, so the borders do not darken.
namespace BackdropBlur {

// The picture (RGB32 or ARGB32, premultiplied or not) blurred with about the
// given standard deviation in pixels; the same picture for a sigma below 0.5.
QImage blurred(const QImage& image, double sigma);

} // namespace BackdropBlur
