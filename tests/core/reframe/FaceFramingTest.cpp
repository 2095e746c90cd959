#include "core/reframe/FaceFraming.h"
#include "core/reframe/LayoutPlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

UnitRect centredAt(double x, double y, double size = 0.1)
{
    return {x - size / 2, y - size / 2, size, size};
}

// Means of equal boxes may differ from them in the last bit.
bool near(const std::optional<UnitRect>& a, const UnitRect& b)
{
    return a && std::abs(a->x - b.x) < 1e-12 && std::abs(a->y - b.y) < 1e-12 && std::abs(a->width - b.width) < 1e-12
           && std::abs(a->height - b.height) < 1e-12;
}

TEST(FaceFraming, SteadiestOfNoneOrOne)
{
    EXPECT_FALSE(FaceFraming::steadiest({}));
    const UnitRect only{0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(FaceFraming::steadiest({only}), only);
}

TEST(FaceFraming, ClustersAroundTheirFirstBoxOnly)
{
    // 0.55 joins 0.50; 0.62 is 0.12 from the anchor (though 0.07 from 0.55)
    // and starts its own cluster, which two more boxes then outnumber.
    const auto winner = FaceFraming::steadiest(
        {centredAt(0.50, 0.5), centredAt(0.55, 0.5), centredAt(0.62, 0.5), centredAt(0.50, 0.5)});
    ASSERT_TRUE(winner);
    EXPECT_NEAR(winner->midX(), (0.50 + 0.55 + 0.50) / 3, 1e-12);

    // Both axes must lie strictly within 0.08.
    const auto apart = FaceFraming::steadiest({centredAt(0.5, 0.5), centredAt(0.5, 0.59), centredAt(0.5, 0.59)});
    ASSERT_TRUE(apart);
    EXPECT_NEAR(apart->midY(), 0.59, 1e-12);
}

TEST(FaceFraming, LargestClusterWinsAndTheFirstOnATie)
{
    // Three samples with a face on the left, three with a larger one on the
    // right, interleaved: the face seen first wins the tie.
    const UnitRect left{0.10, 0.20, 0.10, 0.18};
    const UnitRect right{0.60, 0.20, 0.25, 0.40};
    EXPECT_TRUE(near(FaceFraming::steadiest({left, right, left, right, left, right}), left));
    EXPECT_TRUE(near(FaceFraming::steadiest({right, left, left, right, left, right}), right));
    // Found in more samples beats larger.
    EXPECT_TRUE(near(FaceFraming::steadiest({right, left, left, right, left, left}), left));

    // The winner is the mean of its boxes, each field on its own.
    const auto mean = FaceFraming::steadiest({{0.40, 0.30, 0.10, 0.20}, {0.44, 0.34, 0.14, 0.10}});
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->x, 0.42, 1e-12);
    EXPECT_NEAR(mean->y, 0.32, 1e-12);
    EXPECT_NEAR(mean->width, 0.12, 1e-12);
    EXPECT_NEAR(mean->height, 0.15, 1e-12);
}

TEST(FaceFraming, FocusWorkedNumbers)
{
    struct Case {
        const char* name;
        UnitRect face;
        double aspect, sourceWidth, sourceHeight;
        double centerX, centerY, zoom;
    };
    const double panel = 1080.0 / 730.0;
    const Case cases[] = {
        // Set by 2.6 face heights; the crop is 2.6 face heights, so k = 0.15.
        {"middle", {0.45, 0.30, 0.10, 0.18}, panel, 1920, 1080, 0.5, 0.39 + 0.15 * 0.18, 1 / 0.468},
        // Near the left edge: zoomed in to keep the face centred (k = -0.08).
        {"edge", {0.05, 0.60, 0.10, 0.18}, panel, 1920, 1080, 0.1, 0.6756, (1080.0 / 730.0) / (1920.0 / 1080.0) / 0.2},
        {"empty box", {0, 0, 0, 0}, panel, 1920, 1080, 0, 0, 10},
        // A face filling the picture cannot be zoomed out past 1.
        {"huge face", {0, 0, 1, 1}, panel, 1920, 1080, 0.5, 0.5 - 0.08, 1},
        // No usable panel aspect: the full box is the whole picture.
        {"no aspect", {0.45, 0.30, 0.10, 0.18}, 0, 1920, 1080, 0.5, 0.39 + 0.15 * 0.18, 1 / 0.468},
    };
    for (const Case& c : cases) {
        const CropFocus focus = FaceFraming::focus(c.face, c.aspect, c.sourceWidth, c.sourceHeight);
        EXPECT_NEAR(focus.centerX, c.centerX, 1e-4) << c.name;
        EXPECT_NEAR(focus.centerY, c.centerY, 1e-4) << c.name;
        EXPECT_NEAR(focus.zoom, c.zoom, 1e-3) << c.name;
    }
    EXPECT_NEAR(FaceFraming::focus({0.45, 0.30, 0.10, 0.18}, panel, 1920, 1080).zoom, 2.137, 0.001);
    EXPECT_NEAR(FaceFraming::focus({0.05, 0.60, 0.10, 0.18}, panel, 1920, 1080).zoom, 4.161, 0.001);
}

TEST(FaceFraming, FocusedCropShowsTheWholeFace)
{
    // Whatever the face, the crop the plan cuts from the focus contains it.
    const UnitRect faces[] = {{0.45, 0.30, 0.10, 0.18}, {0.02, 0.05, 0.08, 0.14}, {0.85, 0.7, 0.12, 0.25},
                              {0.3, 0.4, 0.3, 0.5}};
    for (const UnitRect& face : faces) {
        Reframe reframe;
        reframe.canvas = CanvasShape::portrait;
        reframe.style = Reframe::Style::split;
        reframe.face = FaceFraming::focus(face, 1080.0 / 730.0, 1920, 1080);
        const auto panel = LayoutPlan::make(reframe, 1920, 1080).panel(LayoutPlan::Panel::Role::face);
        ASSERT_TRUE(panel);
        const PixelRect crop = panel->crop;
        SCOPED_TRACE(testing::Message() << face.x << "," << face.y);
        EXPECT_LE(crop.x, face.x * 1920 + 1);
        EXPECT_LE(crop.y, face.y * 1080 + 1);
        EXPECT_GE(crop.x + crop.width, (face.x + face.width) * 1920 - 1);
        EXPECT_GE(crop.y + crop.height, (face.y + face.height) * 1080 - 1);
    }
}

} // namespace
