#pragma once

#include "core/downloads/Storyboard.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// Where preview frames lie on a storyboard's sheets.
namespace StoryboardFrames {

// The tile's rectangle on a sheet of the given pixel size, measured on the
// sheet itself: sites often serve sheets smaller than they declare, so the
// width is the sheet's width shared by the columns and the height follows the
// declared shape (or the rows, when no shape is declared). Only the part on
// the sheet is kept; none when nothing of the tile lies on it.
std::optional<QRect> tileRect(const Storyboard& storyboard, const Storyboard::Tile& tile, QSize sheetSize);

// The times a strip of `count` frames over a stretch shows: the middle of each
// equal share, in order. Empty for no frames or a stretch without length.
QList<double> stripTimes(int count, double from, double duration);

} // namespace StoryboardFrames
