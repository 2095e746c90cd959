// The look gallery: which looks it offers, what a click changes, and how
// each sample is drawn.
#include "captions/CaptionLookGallery.h"
#include "captions/CaptionLookTile.h"
#include "core/captions/CaptionMetrics.h"
#include "captions/CaptionStyleBinding.h"
#include "kit/CaptionFont.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using Look = CaptionStyle::Look;

// The font a look uses is read from metrics built for a default style with that look.
QString fontOf(Look look)
{
    CaptionStyle style;
    style.look = look;
    return CaptionMetrics(style, 1080, 1920).fontPostScriptName;
}

TEST(CaptionLookGalleryTest, ALookWithoutItsFontIsHiddenUnlessInUse)
{
    const QList<Look> every = CaptionStyle::allCases<Look>();
    // The predicate says whether a named font is present, so fonts can be faked per case.
    const auto all = [](const QString&) { return true; };
    const QString serif = fontOf(Look::serif);
    const auto noSerif = [&](const QString& name) { return name != serif; };
    CaptionStyle style;
    EXPECT_EQ(CaptionLookGallery::shownLooks(style, all), every);
    QList<Look> withoutSerif = every;
    withoutSerif.removeAll(Look::serif);
    EXPECT_EQ(CaptionLookGallery::shownLooks(style, noSerif), withoutSerif);
    style.look = Look::serif;
    // A look whose font is missing still shows while it is the style's chosen look.
    EXPECT_EQ(CaptionLookGallery::shownLooks(style, noSerif), every);
    // With no fonts present, only the chosen look is offered.
    EXPECT_EQ(CaptionLookGallery::shownLooks(style, [](const QString&) { return false; }), QList<Look>{Look::serif});
}

TEST(CaptionLookGalleryTest, AClickChoosesTheLookAndNothingElse)
{
    CaptionStyle style;
    style.size = CaptionStyle::Size::large;
    style.highlight = CaptionStyle::Highlight::green;
    style.animation = CaptionStyle::Animation::grow;
    style.customY = 0.3;
    style.wordsAtATime = 2;
    style.censorsSwearing = true;
    CaptionStyleBinding binding(style);
    CaptionLookGallery gallery(&binding);
    // The gallery is sized to its own height for that width, so its tiles are laid out.
    gallery.resize(340, gallery.heightForWidth(340));
    const QList<CaptionLookTile*> tiles = gallery.tiles();
    ASSERT_FALSE(tiles.isEmpty());
    EXPECT_EQ(tiles.first()->look(), Look::bold);
    EXPECT_TRUE(tiles.first()->isSelected());
    CaptionLookTile* boxed = nullptr;
    for (CaptionLookTile* tile : tiles) {
        if (tile->look() == Look::boxed)
            boxed = tile;
    }
    ASSERT_NE(boxed, nullptr) << "the boxed look's font is installed with the others";
    EXPECT_EQ(boxed->toolTip(), CaptionStyle::summary(Look::boxed));
    EXPECT_EQ(boxed->accessibleName(), QStringLiteral("Boxed captions. Words on a dark panel."));
    boxed->click();
    // Only the look changes; the size, colour, animation, dragged height, word count and censoring
    // all carry over.
    CaptionStyle expected = style;
    expected.look = Look::boxed;
    EXPECT_EQ(binding.value(), expected);
    EXPECT_TRUE(gallery.tiles()[tiles.indexOf(boxed)]->isSelected());
    EXPECT_FALSE(gallery.tiles().first()->isSelected());
    // Clicking the chosen tile again keeps it chosen.
    boxed->click();
    EXPECT_EQ(binding.value(), expected);
    EXPECT_TRUE(boxed->isChecked());
    EXPECT_FALSE(gallery.tiles().first()->isChecked());
}

TEST(CaptionLookGalleryTest, ColumnsAreAtLeastATileWide)
{
    // Widths up to 213 give one column and 214 gives two; wider ones follow the table, e.g. 1000
    // gives 9.
    const QList<std::pair<int, int>> cases{{50, 1}, {104, 1}, {213, 1}, {214, 2}, {328, 3}, {360, 3}, {1000, 9}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(CaptionLookGallery::columns(width), columns) << width;
}

TEST(CaptionLookGalleryTest, SamplesUseTheUsersColourAtAFixedSize)
{
    CaptionStyle style;
    style.size = CaptionStyle::Size::large;
    style.reveal = CaptionStyle::Reveal::asSpoken;
    style.wordsAtATime = 1;
    style.highlight = CaptionStyle::Highlight::cyan;
    style.animation = CaptionStyle::Animation::pop;
    // A sample keeps the user's highlight and animation but always shows medium size, all words
    // together and no word limit.
    const CaptionStyle sample = CaptionLookTile::sampleStyle(style, Look::impact);
    CaptionStyle expected = style;
    expected.look = Look::impact;
    expected.size = CaptionStyle::Size::medium;
    expected.reveal = CaptionStyle::Reveal::together;
    expected.wordsAtATime = 0;
    EXPECT_EQ(sample, expected);

    // The sample scale works out to an 11-point sample at font size 40, 12 at 60, and 15 at both
    // 75 and 100.
    const QList<std::pair<double, double>> scales{{40, 11.0 / 40}, {60, 12.0 / 60}, {75, 15.0 / 75}, {100, 0.15}};
    for (const auto& [fontSize, scale] : scales)
        EXPECT_DOUBLE_EQ(CaptionLookTile::sampleScale(fontSize), scale) << fontSize;

    // The spoken word "this" shows in the user's colour on the swatch.
    CaptionLookTile tile(Look::bold, style, true);
    tile.resize(120, tile.sizeHint().height());
    QImage image(tile.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    tile.render(&image);
    int cyan = 0;
    for (int y = 0; y < CaptionLookTile::swatchHeight; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only the swatch rows are searched, and the white fill fails this cyan test because
            // its red is over 120.
            if (c.red() < 120 && c.green() > 180 && c.blue() > 220)
                ++cyan;
        }
    }
    EXPECT_GT(cyan, 10);
}

} // namespace
