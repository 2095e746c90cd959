#include "core/picker/StoryboardFrames.h"

#include <algorithm>
#include <limits>

namespace StoryboardFrames {

std::optional<QRect> tileRect(const Storyboard& storyboard, const Storyboard::Tile& tile, QSize sheetSize)
{
    const qint64 sheetWidth = sheetSize.width();
    const qint64 sheetHeight = sheetSize.height();
    const qint64 width = storyboard.columns > 1 ? sheetWidth / storyboard.columns : sheetWidth;
    qint64 height = sheetHeight;
    if (storyboard.tileWidth > 0) {
        // The declared sizes come from the site, unchecked: the product stays in range.
        const qint64 tileHeight =
            std::min(storyboard.tileHeight, std::numeric_limits<qint64>::max() / std::max<qint64>(width, 1));
        height = width * tileHeight / storyboard.tileWidth;
    } else if (storyboard.rows >= 2) {
        height = sheetHeight / storyboard.rows;
    }
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // A tile taller than the sheet only shows on the first row, cut to the
    // sheet, either way; capped, a far row's offset stays in range too.
    height = std::min(height, sheetHeight);
    if (tile.column >= sheetWidth || tile.row >= sheetHeight)
        return std::nullopt;
    const qint64 x = width * tile.column;
    const qint64 y = height * tile.row;
    if (x < 0 || y < 0 || x >= sheetWidth || y >= sheetHeight)
        return std::nullopt;
    const QRect rect(int(x), int(y), int(std::min(width, sheetWidth - x)), int(std::min(height, sheetHeight - y)));
    return rect;
}

QList<double> stripTimes(int count, double from, double duration)
{
    QList<double> times;
    if (duration <= 0 || count <= 0)
        return times;
    for (int i = 0; i < count; ++i)
        times << from + (i + 0.5) * duration / count;
    return times;
}

} // namespace StoryboardFrames
