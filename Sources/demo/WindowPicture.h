#pragma once

#include <QString>

class QWidget;

// A window's content drawn into a PNG file. The picture is rendered from the
// widgets themselves, not read back from the screen, so a window shown
// invisibly (opacity 0) or not on screen at all pictures the same as a
// visible one.
namespace WindowPicture {

// Draws the window at its device pixel ratio over its background colour and
// writes the PNG atomically to path. Logs "[demo] wrote <name> <w>x<h>" only
// once the file is on disk; otherwise logs why not and returns false.
bool write(QWidget* window, const QString& path);

} // namespace WindowPicture
