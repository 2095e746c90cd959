/*
 * Finds the sprite-sheet tile that shows a time. It walks the sheets, adding up their durations
 * until the time falls inside one. It turns the time within that sheet into a frame number at the
 * storyboard's rate. It then maps that frame to a column and row of the grid.
 */
#include "core/downloads/Storyboard.h"

#include <algorithm>
#include <cmath>

namespace {

// Numbers beyond this make the grid arithmetic leave 64-bit whole numbers.
constexpr double largestIndex = 9.0e15;

} // namespace

std::optional<Storyboard::Tile> Storyboard::tile(double t) const
{
    if (sheets.isEmpty() || columns <= 0 || rows <= 0 || !(framesPerSecond > 0) || !std::isfinite(t)
        || !std::isfinite(framesPerSecond))
        return std::nullopt;
    if (static_cast<double>(columns) * static_cast<double>(rows) > largestIndex)
        return std::nullopt;

    qsizetype index = 0;
    double offset = 0;
    // A time past the end of all sheets stays on the last sheet. A negative time lands on the
    // first sheet, where local is raised to 0.
    for (; index + 1 < sheets.size(); ++index) {
        if (t < offset + sheets[index].duration)
            break;
        offset += sheets[index].duration;
    }
    const Sheet& sheet = sheets[index];
    const double local = std::max(t, offset) - offset;

    const double frame = std::max(0.0, std::floor(local * framesPerSecond));
    const double framesInSheet = std::max(0.0, std::ceil(framesPerSecond * sheet.duration));
    if (!std::isfinite(frame) || !std::isfinite(framesInSheet) || frame > largestIndex || framesInSheet > largestIndex)
        return std::nullopt;
    // The frame can pass neither the last tile of the grid nor the frames the sheet's duration
    // covers. A 2.5 s sheet at 2 fps holds 5 frames, so frames 0 to 4 are usable.
    const qint64 lastUsable = std::max<qint64>(0, std::min<qint64>(columns * rows, static_cast<qint64>(framesInSheet)) - 1);
    const qint64 frameIndex = std::min(static_cast<qint64>(frame), lastUsable);
    // Tiles run row by row: frame 7 on a 5-column grid is column 2, row 1.
    return Tile{index, frameIndex % columns, frameIndex / columns};
}
