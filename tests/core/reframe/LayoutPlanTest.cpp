/*
 * Checks the reframing geometry. CropMath turns a normalized focus (centre and zoom) into a crop
 * box and into even pixel rectangles. LayoutPlan::make combines a Reframe with a source size into
 * an output size, one or two panels that each map a source crop to a destination rectangle, an
 * optional blurred backdrop crop and an identity flag. expectSound holds the invariants every plan
 * must keep, and WorkedPlans pins exact numbers for common cases. The remaining tests sweep
 * extreme sizes, clamped inputs and panel lookup by role.
 */
#include "core/reframe/CropMath.h"
#include "core/reframe/LayoutPlan.h"

#include <gtest/gtest.h>

#include <ostream>

// Gives gtest a readable (x, y, width, height) form for PixelRect in failure messages.
void PrintTo(const PixelRect& rect, std::ostream* out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

namespace {

using Role = LayoutPlan::Panel::Role;

// Builds a Reframe that differs from the defaults only in canvas, style and face placement,
// leaving the three focus boxes and the face share at their default values.
Reframe framing(CanvasShape canvas, Reframe::Style style, bool faceOnTop = true)
{
    Reframe reframe;
    reframe.canvas = canvas;
    reframe.style = style;
    reframe.faceOnTop = faceOnTop;
    return reframe;
}

// Every plan keeps the invariants whatever the framing and the source.
void expectSound(const LayoutPlan& plan, const Reframe& reframe, int width, int height)
{
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    // The original canvas follows the source size (a 1919 wide source gives 1918), so only the
    // other shapes have the fixed 1080 width.
    if (reframe.canvas != CanvasShape::original) {
        EXPECT_EQ(plan.outputWidth, 1080);
    }
    for (const LayoutPlan::Panel& panel : plan.panels) {
        // Destination sizes are even and at least 2 wide, and each destination lies fully inside
        // the output frame.
        EXPECT_EQ(panel.destination.width % 2, 0);
        EXPECT_EQ(panel.destination.height % 2, 0);
        EXPECT_GE(panel.destination.width, 2);
        EXPECT_GE(panel.destination.x, 0);
        EXPECT_GE(panel.destination.y, 0);
        EXPECT_LE(panel.destination.x + panel.destination.width, plan.outputWidth);
        EXPECT_LE(panel.destination.y + panel.destination.height, plan.outputHeight);
        EXPECT_GE(panel.crop.x, 0);
        EXPECT_GE(panel.crop.y, 0);
        EXPECT_LE(panel.crop.x + panel.crop.width, width);
        EXPECT_LE(panel.crop.y + panel.crop.height, height);
        // Never an empty crop; even, unless the source is a single pixel across.
        EXPECT_GE(panel.crop.width, 1);
        EXPECT_GE(panel.crop.height, 1);
        // Identity and blur plans crop the whole source, so their crop may be odd; every other
        // crop is even unless the source is 1 pixel across, where only 1 fits.
        if (!plan.isIdentity && !plan.blurredBackdrop) {
            EXPECT_EQ(panel.crop.width % 2, width < 2 ? 1 : 0);
            EXPECT_EQ(panel.crop.height % 2, height < 2 ? 1 : 0);
        }
    }
    // A split stacks its two panels with no gap or overlap: the first ends where the second
    // starts, and the second ends at the bottom of the output.
    if (plan.panels.size() == 2) {
        EXPECT_EQ(plan.panels[0].destination.y + plan.panels[0].destination.height, plan.panels[1].destination.y);
        EXPECT_EQ(plan.panels[1].destination.y + plan.panels[1].destination.height, plan.outputHeight);
    }
}

TEST(CropMath, WorkedNumbers)
{
    // At full height of 1920x1080, a 9:16 box is 1080*9/16 = 607.5 pixels wide, which is
    // 607.5/1920 = 0.31640625 of the width; the numbers below are built from that.
    const double portrait = 9.0 / 16.0;
    // A zero aspect, or a zero source width, gives the whole picture.
    EXPECT_EQ(CropMath::normalizedRect({0.5, 0.5, 1}, 0, 1920, 1080), (UnitRect{0, 0, 1, 1}));
    EXPECT_EQ(CropMath::normalizedRect({0.5, 0.5, 1}, portrait, 0, 1080), (UnitRect{0, 0, 1, 1}));
    // zoom maps a box width back to a zoom: the full-height width 0.31640625 is zoom 1 and half of
    // it is zoom 2. A width of 1 is also zoom 1, since it is wider than the full-height box.
    // Anything narrower than a tenth, down to 0, is capped at 10.
    EXPECT_DOUBLE_EQ(CropMath::zoom(0, portrait, 1920, 1080), 10);
    EXPECT_DOUBLE_EQ(CropMath::zoom(1, portrait, 1920, 1080), 1);
    EXPECT_DOUBLE_EQ(CropMath::zoom(0.31640625, portrait, 1920, 1080), 1);
    EXPECT_DOUBLE_EQ(CropMath::zoom(0.158203125, portrait, 1920, 1080), 2);
    EXPECT_DOUBLE_EQ(CropMath::zoom(0.001, portrait, 1920, 1080), 10);

    // Moving right by 0.9 from the middle overshoots, so the centre stops where the zoom-1 box
    // touches the right edge: 1 minus half of 0.31640625.
    const CropFocus moved = CropMath::moved({0.5, 0.5, 1}, 0.9, 0, portrait, 1920, 1080);
    EXPECT_DOUBLE_EQ(moved.centerX, 1 - 0.158203125);
    EXPECT_DOUBLE_EQ(moved.centerY, 0.5);
    EXPECT_DOUBLE_EQ(moved.zoom, 1);
    // A stored centre beyond the edge starts from where the box is drawn.
    const CropFocus pulled = CropMath::moved({-3, 0.5, 0.2}, 0.1, 0, portrait, 1920, 1080);
    // The expected centre is the zoom-1 half width 0.158203125 plus the 0.1 move, so the box drawn
    // for the stored zoom 0.2 is as wide as at zoom 1, while the zoom itself comes back unchanged.
    EXPECT_DOUBLE_EQ(pulled.centerX, 0.158203125 + 0.1);
    EXPECT_DOUBLE_EQ(pulled.zoom, 0.2);
    // Without a usable aspect the box is the whole picture, which cannot move.
    EXPECT_DOUBLE_EQ(CropMath::moved({0.5, 0.5, 1}, 0.3, -0.3, 0, 1920, 1080).centerX, 0.5);
}

TEST(CropMath, PixelRectsAreEvenAndInside)
{
    // Sizes include odd and tiny sources. The rects include a zero box, a tiny box, one running
    // past the bottom right and one larger than the picture. Each must still land as an even
    // rectangle of at least 2 inside the source.
    const int sizes[][2] = {{2, 2}, {3, 3}, {17, 9}, {640, 360}, {1919, 1081}, {1080, 1920}};
    const UnitRect rects[] = {{0, 0, 0, 0}, {0.5, 0.5, 0.001, 0.001}, {0.9, 0.9, 0.5, 0.5},
                              {-0.2, -0.1, 1.4, 1.2}, {0.33, 0.21, 0.318, 0.77}};
    for (const auto& size : sizes) {
        for (const UnitRect& rect : rects) {
            const PixelRect pixels = CropMath::pixelRect(rect, size[0], size[1]);
            SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " " << rect.x << "," << rect.width);
            EXPECT_GE(pixels.width, 2);
            EXPECT_GE(pixels.height, 2);
            EXPECT_EQ(pixels.width % 2, 0);
            EXPECT_EQ(pixels.height % 2, 0);
            EXPECT_GE(pixels.x, 0);
            EXPECT_GE(pixels.y, 0);
            EXPECT_LE(pixels.x + pixels.width, size[0]);
            EXPECT_LE(pixels.y + pixels.height, size[1]);
        }
    }
}

// One expected plan: the framing and source size in, then the output size, the panels as crop,
// destination and role, the blurred backdrop crop if any, and whether the plan is an identity.
struct PlanCase {
    const char* name;
    Reframe reframe;
    int width, height;
    int outputWidth, outputHeight;
    QList<LayoutPlan::Panel> panels;
    std::optional<PixelRect> backdrop;
    bool identity;
};

TEST(LayoutPlan, WorkedPlans)
{
    // For 4:5 of 1280x720, the face share 0.38 of 1350 (513) gives a 514 high face panel and an
    // 836 high game panel. The face aspect 1080/514 is wider than the source, so its box is 1280
    // wide and about 609 high. Dividing by zoom 3 gives 426 by 204, and its left edge at 192-213
    // clamps to 0. The game box is full height, 720*1080/836 = 930 wide, at x 640-465 = 175.
    Reframe split4x5 = framing(CanvasShape::portrait45, Reframe::Style::split);
    // Portrait fill crops 607.5, rounded to 608, centred at (1920-608)/2 = 656. In the split, 0.38
    // of 1920 is 729.6, so the face panel is 730 high and the game panel 1190. The face box at the
    // 1080/730 aspect and full height, over zoom 3, is 360 high and 532 wide. It is centred at
    // 0.15*1920 = 288 and 0.8*1080 = 864, hence x 22 and y 684.
    const PlanCase cases[] = {
        {"portrait fill", framing(CanvasShape::portrait, Reframe::Style::fill), 1920, 1080, 1080, 1920,
         {{{656, 0, 608, 1080}, {0, 0, 1080, 1920}, Role::whole}}, std::nullopt, false},
        {"portrait split, face on top", framing(CanvasShape::portrait, Reframe::Style::split), 1920, 1080, 1080, 1920,
         {{{22, 684, 532, 360}, {0, 0, 1080, 730}, Role::face}, {{470, 0, 980, 1080}, {0, 730, 1080, 1190}, Role::game}},
         std::nullopt, false},
        {"portrait split, face below", framing(CanvasShape::portrait, Reframe::Style::split, false), 1920, 1080, 1080,
         1920,
         {{{470, 0, 980, 1080}, {0, 0, 1080, 1190}, Role::game}, {{22, 684, 532, 360}, {0, 1190, 1080, 730}, Role::face}},
         std::nullopt, false},
        {"4:5 split of 720p", split4x5, 1280, 720, 1080, 1350,
         {{{0, 474, 426, 204}, {0, 0, 1080, 514}, Role::face}, {{175, 0, 930, 720}, {0, 514, 1080, 836}, Role::game}},
         std::nullopt, false},
        {"portrait blur", framing(CanvasShape::portrait, Reframe::Style::blur), 1920, 1080, 1080, 1920,
         {{{0, 0, 1920, 1080}, {0, 656, 1080, 608}, Role::whole}}, PixelRect{656, 0, 608, 1080}, false},
        {"square blur", framing(CanvasShape::square, Reframe::Style::blur), 1920, 1080, 1080, 1080,
         {{{0, 0, 1920, 1080}, {0, 236, 1080, 608}, Role::whole}}, PixelRect{420, 0, 1080, 1080}, false},
        {"portrait blur of a portrait source", framing(CanvasShape::portrait, Reframe::Style::blur), 1080, 1920, 1080,
         1920, {{{0, 0, 1080, 1920}, {0, 0, 1080, 1920}, Role::whole}}, PixelRect{0, 0, 1080, 1920}, false},
        {"original", framing(CanvasShape::original, Reframe::Style::split), 1919, 1081, 1918, 1080,
         {{{0, 0, 1919, 1081}, {0, 0, 1918, 1080}, Role::whole}}, std::nullopt, true},
        {"portrait, no source width", framing(CanvasShape::portrait, Reframe::Style::fill), 0, 1080, 1080, 1920,
         {{{0, 0, 0, 1080}, {0, 0, 1080, 1920}, Role::whole}}, std::nullopt, true},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each plan is compared field by field, so a failure names the case and the panel index.
        const LayoutPlan plan = LayoutPlan::make(c.reframe, c.width, c.height);
        EXPECT_EQ(plan.outputWidth, c.outputWidth);
        EXPECT_EQ(plan.outputHeight, c.outputHeight);
        ASSERT_EQ(plan.panels.size(), c.panels.size());
        for (qsizetype i = 0; i < c.panels.size(); ++i) {
            EXPECT_EQ(plan.panels[i].crop, c.panels[i].crop) << i;
            EXPECT_EQ(plan.panels[i].destination, c.panels[i].destination) << i;
            EXPECT_EQ(plan.panels[i].role, c.panels[i].role) << i;
        }
        // The backdrop is the canvas's fill crop: 608 wide at x 656 for portrait, or 1080 wide at
        // x 420 for square. The front panel fits the whole source as 1080 by 608 (607.5 rounded),
        // centred at y 656 or 236.
        EXPECT_EQ(plan.blurredBackdrop, c.backdrop);
        EXPECT_EQ(plan.isIdentity, c.identity);
        // A source with no width gives an empty crop, which the soundness rules forbid, so only
        // real sources are checked.
        if (c.width > 0)
            expectSound(plan, c.reframe, c.width, c.height);
    }
}

TEST(LayoutPlan, OutOfRangeValuesAreClamped)
{
    const Reframe base = framing(CanvasShape::portrait, Reframe::Style::split);
    struct Pair {
        const char* name;
        Reframe a, b;
    };
    // Each pair holds an out-of-range value and the limit it must clamp to, and the two plans must
    // come out identical: face share at least 0.2, zoom between 1 and 10, and fill centre within 0
    // to 1.
    Reframe shareLow = base, shareMin = base, zoomZero = base, zoomOne = base, zoomHuge = base, zoomMax = base;
    shareLow.faceFraction = 0.1;
    shareMin.faceFraction = 0.2;
    zoomZero.game.zoom = 0;
    zoomOne.game.zoom = 1;
    zoomHuge.face.zoom = 50;
    zoomMax.face.zoom = 10;
    // base is already portrait, so on() only copies it here.
    Reframe fillOutside = base.on(CanvasShape::portrait), fillCorner = fillOutside;
    fillOutside.style = fillCorner.style = Reframe::Style::fill;
    fillOutside.fill = {-3, 7, 2};
    fillCorner.fill = {0, 1, 2};
    const Pair pairs[] = {{"share", shareLow, shareMin},
                          {"zoom 0", zoomZero, zoomOne},
                          {"zoom 50", zoomHuge, zoomMax},
                          {"centre", fillOutside, fillCorner}};
    for (const Pair& p : pairs)
        EXPECT_EQ(LayoutPlan::make(p.a, 1920, 1080), LayoutPlan::make(p.b, 1920, 1080)) << p.name;
}

TEST(LayoutPlan, EveryStyleAndCanvasStaysSound)
{
    // Sizes run from single pixels and slivers of 4 by 8000 up to a million square, pushing
    // rounding and clamping to their limits.
    const int sizes[][2] = {{1920, 1080}, {1280, 720}, {1080, 1920}, {640, 480}, {2, 2}, {3, 1}, {1, 1}, {1, 5},
                            {7680, 4320}, {4, 8000}, {8000, 4}, {1000000, 1000000}};
    for (const auto& size : sizes) {
        for (CanvasShape canvas : CanvasShapes::allCases()) {
            for (Reframe::Style style : ReframeStyles::allCases()) {
                for (bool onTop : {true, false}) {
                    Reframe reframe = framing(canvas, style, onTop);
                    // Focus boxes near the corners, at maximum zoom and with a centre outside the
                    // picture, so every crop must be clamped back inside the source.
                    reframe.face = {0.97, 0.02, 10};
                    reframe.game = {0.02, 0.97, 1.5};
                    reframe.fill = {1.2, -0.3, 4};
                    SCOPED_TRACE(testing::Message() << CanvasShapes::rawValue(canvas).toStdString() << " "
                                                    << ReframeStyles::rawValue(style).toStdString() << " " << onTop);
                    expectSound(LayoutPlan::make(reframe, size[0], size[1]), reframe, size[0], size[1]);
                }
            }
        }
    }
}

TEST(LayoutPlan, BlurOfASliverKeepsAVisiblePanel)
{
    // A 4 × 8000 source fits the portrait frame 0.96 pixels wide; the panel
    // keeps 2 pixels, since a scale to 0 would mean "the input's width".
    const LayoutPlan plan = LayoutPlan::make(framing(CanvasShape::portrait, Reframe::Style::blur), 4, 8000);
    ASSERT_EQ(plan.panels.size(), 1);
    // The 2-pixel panel is centred: (1080-2)/2 = 539.
    EXPECT_EQ(plan.panels[0].destination, (PixelRect{539, 0, 2, 1920}));
}

TEST(LayoutPlan, PanelLookupReturnsTheFirstMatch)
{
    const LayoutPlan split = LayoutPlan::make(framing(CanvasShape::portrait, Reframe::Style::split, false), 1920, 1080);
    // With the face below, the game panel comes first, so lookup by role rather than by index
    // finds the face at y 1190.
    ASSERT_TRUE(split.panel(Role::face));
    EXPECT_EQ(split.panel(Role::face)->destination, (PixelRect{0, 1190, 1080, 730}));
    EXPECT_FALSE(split.panel(Role::whole));
    // The default framing is the original canvas, whose only panel is the whole picture, so there
    // is no face panel.
    EXPECT_FALSE(LayoutPlan::make(Reframe(), 1920, 1080).panel(Role::face));
}

} // namespace
