#pragma once

#include "reframe/Reframe.h"

// The framings the demo's steps give to Quick Cut and to sequence pieces.
namespace DemoFraming {

// Vertical, the whole picture over a blurred copy of itself.
Reframe blurred();

// Vertical split whose face cam shows a 480 × 360 px box 40 px in from the
// lower left corner of a width × height picture (where the demo's stream
// clip has its face cam).
Reframe cornerSplit(double width, double height);

} // namespace DemoFraming
