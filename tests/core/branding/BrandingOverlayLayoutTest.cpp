#include "core/branding/BrandingOverlayLayout.h"

#include <gtest/gtest.h>

namespace {

// A name 100 output pixels wide per 59 of font size, whatever the scale.
const std::function<double(double)> nameWidth = [](double fontSize) { return fontSize * 100 / 59; };

} // namespace

// A long name is brought down to fit between the margins, in every column;
// a short one keeps the layout's size.
TEST(BrandingOverlayLayout, ALongNameShrinksToFitBetweenTheMargins)
{
    const struct {
        int letters;
        double fontSize; // in output pixels
    } cases[] = {{10, 59}, {30, 54}, {60, 27}, {200, 8}};
    for (const auto& c : cases) {
        // 0.6 of the font size per letter.
        const auto width = [letters = c.letters](double fontSize) { return letters * 0.6 * fontSize; };
        for (const Branding::Position position :
             {Branding::Position::topLeading, Branding::Position::center, Branding::Position::bottomTrailing}) {
            SCOPED_TRACE(testing::Message() << c.letters << " letters, position " << int(position));
            const BrandingOverlayLayout placed =
                BrandingOverlayLayout::make(QSizeF(540, 960), QSizeF(1080, 1920), position, std::nullopt, width);
            ASSERT_TRUE(placed.textRect);
            EXPECT_DOUBLE_EQ(placed.layout.fontSize, c.fontSize);
            EXPECT_DOUBLE_EQ(placed.fontSize, c.fontSize * placed.scale);
            const double margin = placed.layout.margin * placed.scale;
            EXPECT_GE(placed.textRect->left(), margin - 1e-9);
            EXPECT_LE(placed.textRect->right(), 540 - margin + 1e-9);
            // The export draws the name at the same size.
            EXPECT_EQ(BrandingLayout(1080, 1920).fittedToName(width(59)), placed.layout);
        }
    }
}

TEST(BrandingOverlayLayout, ScalesTheExportMetricsToThePicture)
{
    // 1080 × 1920 shown 540 points high: s = 0.28125.
    const BrandingOverlayLayout placed = BrandingOverlayLayout::make(
        QSizeF(303.75, 540), QSizeF(1080, 1920), Branding::Position::bottomCenter, 2.0, nameWidth);
    EXPECT_DOUBLE_EQ(placed.scale, 0.28125);
    EXPECT_EQ(placed.pictureRect, QRectF(0, 0, 303.75, 540));
    ASSERT_TRUE(placed.logoRect && placed.textRect);
    EXPECT_DOUBLE_EQ(placed.logoRect->height(), 48.65625);
    EXPECT_DOUBLE_EQ(placed.logoRect->width(), 97.3125);
    EXPECT_DOUBLE_EQ(placed.fontSize, 16.59375);
    // The same tops as the export's, scaled: the block at 1603, the name at 1798.
    EXPECT_DOUBLE_EQ(placed.logoRect->top(), 1603 * 0.28125);
    EXPECT_DOUBLE_EQ(placed.textRect->top(), 1798 * 0.28125);
    EXPECT_DOUBLE_EQ(placed.textRect->bottom(), (1920 - 54) * 0.28125); // a margin of 15.1875 below
    EXPECT_DOUBLE_EQ(placed.logoRect->center().x(), 303.75 / 2);
    EXPECT_DOUBLE_EQ(placed.textRect->center().x(), 303.75 / 2);
}

TEST(BrandingOverlayLayout, KeepsToTheLetterboxedPicture)
{
    // 1920 × 1080 in a tall, narrow space: bars above and below.
    const BrandingOverlayLayout placed = BrandingOverlayLayout::make(
        QSizeF(480, 800), QSizeF(1920, 1080), Branding::Position::topLeading, std::nullopt, nameWidth);
    EXPECT_EQ(placed.pictureRect, QRectF(0, 265, 480, 270));
    EXPECT_DOUBLE_EQ(placed.scale, 0.25);
    EXPECT_FALSE(placed.logoRect);
    ASSERT_TRUE(placed.textRect);
    EXPECT_DOUBLE_EQ(placed.textRect->left(), 54 * 0.25);
    EXPECT_DOUBLE_EQ(placed.textRect->top(), 265 + 54 * 0.25);
}

TEST(BrandingOverlayLayout, ColumnsAlignTheMembersOnTheirEdge)
{
    using P = Branding::Position;
    const double s = 0.5;
    const QSizeF space(540, 960);
    for (const P position : BrandingPositions::allCases()) {
        SCOPED_TRACE(BrandingPositions::rawValue(position).toStdString());
        const BrandingOverlayLayout placed =
            BrandingOverlayLayout::make(space, QSizeF(1080, 1920), position, 1.0, nameWidth);
        ASSERT_TRUE(placed.logoRect && placed.textRect);
        const QRectF logo = *placed.logoRect;
        const QRectF name = *placed.textRect;
        const BrandingLayout layout(1080, 1920);
        // The export rounds a centred block to whole pixels; the screen needs not.
        EXPECT_NEAR(logo.top(), s * layout.blockTop(position, true, true), s * 0.5);
        EXPECT_NEAR(name.top(), s * layout.textTop(position, true), s * 0.5);
        switch (BrandingPositions::column(position)) {
        case BrandingPositions::Column::leading:
            EXPECT_DOUBLE_EQ(logo.left(), s * 54);
            EXPECT_DOUBLE_EQ(name.left(), s * 54);
            break;
        case BrandingPositions::Column::centred:
            EXPECT_DOUBLE_EQ(logo.center().x(), 270);
            EXPECT_DOUBLE_EQ(name.center().x(), 270);
            break;
        case BrandingPositions::Column::trailing:
            EXPECT_DOUBLE_EQ(logo.right(), 540 - s * 54);
            EXPECT_DOUBLE_EQ(name.right(), 540 - s * 54);
            break;
        }
    }
}

TEST(BrandingOverlayLayout, NothingToDrawOrNoPicture)
{
    const BrandingOverlayLayout none = BrandingOverlayLayout::make(
        QSizeF(300, 500), QSizeF(1080, 1920), Branding::Position::center, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.logoRect);
    EXPECT_FALSE(none.textRect);

    const BrandingOverlayLayout empty =
        BrandingOverlayLayout::make(QSizeF(300, 500), QSizeF(0, 0), Branding::Position::center, 1.0, nameWidth);
    EXPECT_TRUE(empty.pictureRect.isEmpty());
    EXPECT_DOUBLE_EQ(empty.scale, 0); // the height 0 is divided by 1
}
