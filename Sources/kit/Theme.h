#pragma once

#include <QColor>
#include <QPalette>

// The shared colours of every window.
namespace Theme {

// Trimming and selection: trim handles, chosen ranges, selected blocks, crop boxes.
QColor trim();
// Playhead lines.
QColor playhead();
// The ground behind filmstrip pictures.
QColor stripBackground();
// The ground of audio clips (a dark green).
QColor audioClip();

// The standard green and yellow of messages (toast symbols).
QColor green();
QColor yellow();
// The accent colour (the palette's highlight).
QColor accent();

// The palette of the dark windows.
QPalette darkPalette();

} // namespace Theme
