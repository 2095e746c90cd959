// How the split demo frames each face cam layout, checked against figures
// worked out by hand for a 1920 × 1080 source.
#include "demo/SplitLayouts.h"
#include "core/reframe/CropMath.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitLayouts, EachLayoutPutsTheFaceCropOnTheCornerBoxAtItsWidth)
{
    const struct {
        const char* name;
        double zoom;
        QString panels;
    } cases[] = {
        {"top-38", 3.3288, QStringLiteral("face y 0 h 730, game y 730 h 1190")},
        {"bottom-38", 3.3288, QStringLiteral("game y 0 h 1190, face y 1190 h 730")},
        {"bottom-65", 1.9471, QStringLiteral("game y 0 h 672, face y 672 h 1248")},
        {"top-80", 1.5820, QStringLiteral("face y 0 h 1536, game y 1536 h 384")},
        // A panel wider than the source: the widest crop spans the whole width.
        {"bottom-20", 4, QStringLiteral("game y 0 h 1536, face y 1536 h 384")},
    };
    const QList<SplitLayouts::Layout> layouts = SplitLayouts::all();
    ASSERT_EQ(layouts.size(), std::size(cases));
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layouts[i].name, QString::fromLatin1(c.name));
        const std::optional<Reframe> framing = SplitLayouts::framing(layouts[i], 1920, 1080);
        ASSERT_TRUE(framing);
        EXPECT_EQ(framing->canvas, CanvasShape::portrait);
        EXPECT_EQ(framing->style, Reframe::Style::split);
        EXPECT_NEAR(framing->face.centerX, 280.0 / 1920, 1e-12);
        EXPECT_NEAR(framing->face.centerY, 860.0 / 1080, 1e-12);
        EXPECT_NEAR(framing->face.zoom, c.zoom, 1e-4);
        EXPECT_EQ(framing->fill, Reframe::defaultFill);
        EXPECT_EQ(framing->game, Reframe::defaultGame);
        const LayoutPlan plan = LayoutPlan::make(*framing, 1920, 1080);
        EXPECT_EQ(plan.outputWidth, 1080);
        EXPECT_EQ(plan.outputHeight, 1920);
        EXPECT_EQ(SplitLayouts::panelText(plan), c.panels);

        // The crop drawn is the box, give or take the rounding to even pixels.
        const auto face = plan.panel(LayoutPlan::Panel::Role::face);
        ASSERT_TRUE(face);
        EXPECT_NEAR(double(face->crop.width), 480, 2);
        EXPECT_NEAR(double(face->crop.x), 40, 2);
    }
}

TEST(SplitLayouts, TheSettingsShowTheFaceCamBelowAtTwoThirds)
{
    const Reframe settings = SplitLayouts::settingsFraming();
    EXPECT_EQ(settings.style, Reframe::Style::split);
    EXPECT_EQ(settings.canvas, CanvasShape::portrait);
    EXPECT_DOUBLE_EQ(settings.faceFraction, 0.65);
    EXPECT_FALSE(settings.faceOnTop);
    EXPECT_EQ(settings.face, Reframe::defaultFace);
}

} // namespace
