#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

// Where an opening window goes once the window manager's frame round it is
// known. A slow window manager adds its frame well after the window first
// shows, so the window is fitted again at the first moment the frame is
// there, whenever that is.
namespace FramePlacement {

// The client area to give a window whose frame has just become known: the
// window (its frame included) fitted inside the available area, no smaller
// than its minimum, moved only as far as it must be. Nothing while the frame
// is not known yet (no margins).
std::optional<QRect> onceFramed(const QRect& client, const QMargins& frame, QSize minimum, const QRect& available);

} // namespace FramePlacement
