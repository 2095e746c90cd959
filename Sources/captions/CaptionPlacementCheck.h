#pragma once

#include "core/captions/CaptionStyle.h"

#include <QSizeF>

// Whether captions would sit under the buttons, name and description that
// the short-video apps draw over a tall video; the captions panel warns then.
namespace CaptionPlacementCheck {

// Only tall frames (height at least 1.5 times the width) can be covered. The
// caption block is one line of the look's font with its outline or panel,
// around the style's centre.
bool isCovered(const CaptionStyle& style, const QSizeF& size);

} // namespace CaptionPlacementCheck
