#pragma once

#include "core/reframe/Reframe.h"

// The framings the demo scripts give a clip before picturing and exporting it.
namespace DemoFraming {

// Portrait, the whole picture over a blurred copy of itself, with the
// default crops (fill centred, face low on the left at zoom 3, game centred).
inline Reframe blurred()
{
    Reframe framing;
    framing.canvas = CanvasShape::portrait;
    framing.style = Reframe::Style::blur;
    framing.fill = CropFocus{0.5, 0.5, 1};
    framing.face = CropFocus{0.15, 0.8, 3};
    framing.game = CropFocus{0.5, 0.5, 1};
    framing.faceFraction = 0.38;
    framing.faceOnTop = true;
    return framing;
}

// The same crops, stacked face cam over gameplay.
inline Reframe split()
{
    Reframe framing = blurred();
    framing.style = Reframe::Style::split;
    return framing;
}

// The split whose face cam shows a 480 × 360 px box 40 px in from the lower
// left corner of a width × height picture (where the demo's stream clip has
// its face cam), at the zoom that fits the box to the face panel.
Reframe cornerSplit(double width, double height);

} // namespace DemoFraming
