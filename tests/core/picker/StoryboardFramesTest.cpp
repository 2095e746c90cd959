/*
 * Checks StoryboardFrames. tileRect finds one tile of a storyboard in the pixels of the sheet as
 * it was actually loaded, using the declared grid but cutting the result to the real sheet.
 * stripTimes spreads a count of times evenly across a span.
 */
#include "core/picker/StoryboardFrames.h"

#include <gtest/gtest.h>

namespace {

// Builds a storyboard with one sheet of 50 frames at 0.5 fps. A tile size of 0 leaves the tile
// shape undeclared.
Storyboard grid(qint64 columns, qint64 rows, qint64 tileWidth, qint64 tileHeight)
{
    Storyboard storyboard;
    storyboard.sheets = {{QStringLiteral("https://i.example.com/M0.jpg"), 50}};
    storyboard.columns = columns;
    storyboard.rows = rows;
    storyboard.tileWidth = tileWidth;
    storyboard.tileHeight = tileHeight;
    storyboard.framesPerSecond = 0.5;
    return storyboard;
}

TEST(StoryboardFrames, TilesAreMeasuredOnTheSheetItself)
{
    // On an 800 by 450 sheet of 160 by 90 tiles, the tile {0, 2, 3} starts at 2 × 160 = 320 and 3
    // × 90 = 270. A 400 by 225 sheet scales tiles down to 80 by 45. A sheet only 400 high cuts the
    // row at 360 to 40 pixels, and a row beyond the sheet, or an empty sheet, gives no rectangle.
    // Declared sizes far beyond any picture are still bounded by the sheet.
    const struct {
        const char* name;
        Storyboard storyboard;
        Storyboard::Tile tile;
        QSize sheet;
        std::optional<QRect> expected;
    } cases[] = {
        {"declared shape", grid(5, 5, 160, 90), {0, 2, 3}, {800, 450}, QRect(320, 270, 160, 90)},
        {"no declared shape: the rows share the height", grid(5, 5, 0, 0), {0, 4, 4}, {800, 450},
         QRect(640, 360, 160, 90)},
        {"a sheet narrower than declared", grid(5, 5, 160, 90), {0, 1, 1}, {400, 225}, QRect(80, 45, 80, 45)},
        {"one column takes the whole width", grid(1, 3, 0, 0), {0, 0, 2}, {320, 540}, QRect(0, 360, 320, 180)},
        {"one row takes the whole height", grid(3, 1, 0, 0), {0, 2, 0}, {300, 70}, QRect(200, 0, 100, 70)},
        {"a short last row is cut to the sheet", grid(5, 5, 160, 90), {0, 0, 4}, {800, 400}, QRect(0, 360, 160, 40)},
        {"a tile below the sheet", grid(5, 5, 160, 90), {0, 0, 4}, {800, 300}, std::nullopt},
        {"an empty sheet", grid(5, 5, 160, 90), {0, 0, 0}, {0, 0}, std::nullopt},
        // Sizes as a site may declare them, far beyond any picture.
        {"a shape taller than any sheet shows the sheet's height", grid(1, 1, 1, 900000000000000000), {0, 0, 0},
         {160, 90}, QRect(0, 0, 160, 90)},
        {"a far row of a huge grid is off the sheet", grid(1, 300000000000000000, 160, 90),
         {0, 0, 200000000000000000}, {160, 90}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoryboardFrames::tileRect(c.storyboard, c.tile, c.sheet), c.expected);
    }
}

TEST(StoryboardFrames, StripTimesAreTheMiddlesOfEqualShares)
{
    QList<double> expected;
    for (int i = 0; i < 14; ++i)
        expected << 5 + 10 * i;
    // Fourteen times over 0 to 140 split it into 10 s shares and take their middles: 5, 15, and so
    // on up to 135. Two times over 100 to 120 give 105 and 115. A zero length or a zero count
    // gives no times.
    EXPECT_EQ(StoryboardFrames::stripTimes(14, 0, 140), expected);
    EXPECT_EQ(StoryboardFrames::stripTimes(2, 100, 20), (QList<double>{105, 115}));
    EXPECT_TRUE(StoryboardFrames::stripTimes(14, 0, 0).isEmpty());
    EXPECT_TRUE(StoryboardFrames::stripTimes(0, 0, 140).isEmpty());
}

} // namespace
