#pragma once

#include "core/reframe/CropFocus.h"
#include "core/reframe/UnitRect.h"

#include <QList>

#include <optional>

// The pure rules behind face framing: which of the faces found across the
// sampled frames to follow, and the crop box that frames it.
namespace FaceFraming {

// Boxes whose centres lie within 0.08 (each axis, strictly) of a cluster's
// first box join that cluster; the largest cluster wins, the earliest on a
// tie, and its mean box is returned. Nothing for no boxes.
std::optional<UnitRect> steadiest(const QList<UnitRect>& boxes);

// The crop box around a face for a panel of the given aspect (width ÷ height):
// about 2.2 face widths or 2.6 face heights, zoomed further to keep the face
// centred while the crop still shows 1.25 face sizes, with headroom that
// places the face above the middle when there is room.
CropFocus focus(const UnitRect& face, double aspect, double sourceWidth, double sourceHeight);

} // namespace FaceFraming
