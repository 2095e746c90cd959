#pragma once

#include <QtGlobal>

// A whole-pixel rectangle, origin at the top left: a crop in source pixels or
// a place in the output frame.
struct PixelRect {
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const PixelRect&) const = default;
};
