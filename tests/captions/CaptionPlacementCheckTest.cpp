/*
 * Checks isCovered on a table of frame sizes, caption heights and looks. Only the 1080x1920 frame
 * reports coverage, and only for captions at 0.1 or 0.9, in either look; 0.5 and 0.7 stay clear.
 * The 1080x1350, square and zero-width frames are never covered.
 */
#include "captions/CaptionPlacementCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptionPlacementCheckTest, OnlyTallFramesWithCaptionsNearTheirEdgesAreCovered)
{
    const struct {
        double width;
        double height;
        std::optional<double> customY;
        CaptionStyle::Look look;
        bool covered;
    } cases[] = {
        {1080, 1920, 0.5, CaptionStyle::Look::bold, false},
        {1080, 1920, 0.1, CaptionStyle::Look::bold, true},
        {1080, 1920, 0.9, CaptionStyle::Look::bold, true},
        {1080, 1920, 0.9, CaptionStyle::Look::boxed, true},
        {1080, 1920, 0.7, CaptionStyle::Look::boxed, false},
        // 4:5, square and a frame without width are never covered.
        {1080, 1350, 0.1, CaptionStyle::Look::bold, false},
        {1080, 1080, 0.9, CaptionStyle::Look::bold, false},
        {0, 1920, 0.1, CaptionStyle::Look::bold, false},
    };
    for (const auto& c : cases) {
        CaptionStyle style;
        style.look = c.look;
        style.customY = c.customY;
        // The failure message names the size, the position (-1 when unset) and the look.
        EXPECT_EQ(CaptionPlacementCheck::isCovered(style, QSizeF(c.width, c.height)), c.covered)
            << c.width << "x" << c.height << " at " << c.customY.value_or(-1) << " "
            << CaptionStyle::rawValue(c.look).toStdString();
    }
}

} // namespace
