/*
 * Checks the pixel measurements derived from a caption style and a frame size, and the helpers
 * that lay out highlight blocks from word widths. Each CaptionMetrics is built from a style plus a
 * width and height, and the tests read its fields directly. A parameterised table covers each look
 * at the default medium size on a 1080 by 1920 frame.
 */
#include "core/captions/CaptionBlockLayout.h"
#include "core/captions/CaptionMetrics.h"

#include <gtest/gtest.h>

namespace {

using Style = CaptionStyle;

TEST(CaptionMetricsTest, DefaultStyleOnTheVerticalFrame)
{
    const CaptionMetrics m(Style(), 1080, 1920);
    EXPECT_EQ(m.fontSize, 80);
    EXPECT_EQ(m.outline, 7);
    EXPECT_EQ(m.boxPadding, 0);
    EXPECT_EQ(m.centerX, 540);
    // 1344 is 0.7 of 1920, the centre for the default lower placement, and centerX is half the
    // width.
    EXPECT_EQ(m.centerY, 1344);
    EXPECT_TRUE(m.uppercase);
    EXPECT_FALSE(m.hasBox);
    EXPECT_FALSE(m.highlightsWithBlock);
    EXPECT_EQ(m.blockPaddingX, 13);
    EXPECT_EQ(m.blockHeight, 91);
    EXPECT_EQ(m.blockRadius, 16);
    EXPECT_EQ(m.blockLift, 3);
    EXPECT_EQ(m.blockExtraGap, 10);
    EXPECT_EQ(m.fontPostScriptName, QStringLiteral("AvenirNext-Heavy"));
    EXPECT_EQ(m.fontFullName, QStringLiteral("Avenir Next Heavy"));
    EXPECT_EQ(m.maxWordsPerCue, 3);
    EXPECT_EQ(m.maxCharactersPerCue, 16);
    EXPECT_TRUE(m.dropsPunctuation);
    // 114 matches a line of 80 × 1.25 = 100 plus twice the outline of 7.
    EXPECT_NEAR(m.heightFraction(1.25), 114.0 / 1920, 1e-12);
}

struct LookRow {
    Style::Look look;
    double fontSize, outline, boxPadding;
    bool highlightsWithBlock;
    int maxWords, maxCharacters;
};

// Lets googletest name a failing row by the look's raw value instead of printing the struct's
// bytes.
void PrintTo(const LookRow& row, std::ostream* os) { *os << Style::rawValue(row.look).toStdString(); }

class EightLooks : public ::testing::TestWithParam<LookRow> {};

TEST_P(EightLooks, AtMediumOnTheVerticalFrame)
{
    const LookRow row = GetParam();
    Style style;
    style.look = row.look;
    const CaptionMetrics m(style, 1080, 1920);
    EXPECT_EQ(m.fontSize, row.fontSize);
    EXPECT_EQ(m.outline, row.outline);
    EXPECT_EQ(m.boxPadding, row.boxPadding);
    // Only the boxed look has a box, and in the table it draws with padding 17 and no outline.
    EXPECT_EQ(m.hasBox, row.look == Style::Look::boxed);
    EXPECT_EQ(m.highlightsWithBlock, row.highlightsWithBlock);
    EXPECT_EQ(m.maxWordsPerCue, row.maxWords);
    EXPECT_EQ(m.maxCharactersPerCue, row.maxCharacters);
    EXPECT_EQ(m.fontFullName, Style::spec(row.look).fontFullName);
}

INSTANTIATE_TEST_SUITE_P(Table, EightLooks,
                         ::testing::Values(LookRow{Style::Look::bold, 80, 7, 0, false, 3, 16},
                                           LookRow{Style::Look::impact, 86, 7, 0, false, 3, 20},
                                           LookRow{Style::Look::block, 71, 7, 0, true, 3, 16},
                                           LookRow{Style::Look::boxed, 54, 0, 17, false, 5, 29},
                                           LookRow{Style::Look::rounded, 69, 6, 0, false, 4, 22},
                                           LookRow{Style::Look::serif, 63, 5, 0, false, 5, 23},
                                           LookRow{Style::Look::typewriter, 60, 5, 0, false, 4, 24},
                                           LookRow{Style::Look::subtitle, 45, 3, 0, false, 8, 38}));

TEST(CaptionMetricsTest, OtherFramesSizesAndLimits)
{
    Style boxed;
    boxed.look = Style::Look::boxed;
    boxed.size = Style::Size::large;
    const CaptionMetrics landscape(boxed, 1920, 1080);
    EXPECT_EQ(landscape.fontSize, 68);
    EXPECT_EQ(landscape.boxPadding, 22);
    EXPECT_EQ(landscape.outline, 0);
    EXPECT_TRUE(landscape.hasBox);
    EXPECT_EQ(landscape.centerX, 960);
    EXPECT_EQ(landscape.centerY, 756);
    EXPECT_EQ(landscape.maxCharactersPerCue, 42);
    // Here the box padding takes the outline's place: 68 × 1.25 = 85 plus twice the padding of 22
    // gives 129 pixels of a 1080 frame.
    EXPECT_NEAR(landscape.heightFraction(1.25), (44 + 85.0) / 1080, 1e-12);

    Style block;
    block.look = Style::Look::block;
    block.size = Style::Size::small;
    EXPECT_EQ(CaptionMetrics(block, 1080, 1080).fontSize, 57);
    EXPECT_TRUE(CaptionMetrics(block, 1080, 1080).highlightsWithBlock);
    block.highlight = Style::Highlight::none;
    // Turning the highlight off stops the block look from highlighting with a block.
    EXPECT_FALSE(CaptionMetrics(block, 1080, 1080).highlightsWithBlock);

    for (const Style::Look look : Style::allCases<Style::Look>()) {
        Style style;
        style.look = look;
        style.wordsAtATime = 2;
        EXPECT_EQ(CaptionMetrics(style, 1080, 1920).maxWordsPerCue, 2);
        // A negative count falls back to the word count in the look's spec.
        style.wordsAtATime = -1;
        EXPECT_EQ(CaptionMetrics(style, 1080, 1920).maxWordsPerCue, Style::spec(look).words);
    }

    Style dragged;
    dragged.customY = 0.3;
    dragged.placement = Style::Placement::top;
    // A dragged position wins over the placement: 0.3 × 1920 = 576.
    EXPECT_EQ(CaptionMetrics(dragged, 1080, 1920).centerY, 576);

    // The fraction is dropped (q = 8.6 here); frames too small for letters keep the floor of six.
    EXPECT_EQ(CaptionMetrics(Style(), 7, 7).maxCharactersPerCue, 8);
    EXPECT_EQ(CaptionMetrics(Style(), 0, 0).maxCharactersPerCue, 6);
    EXPECT_EQ(CaptionMetrics(Style(), 3, 3).fontSize, 0);
    EXPECT_EQ(CaptionMetrics(Style(), 3, 3).maxCharactersPerCue, 6);
}

TEST(CaptionBlockLayoutTest, LineWidthCentresAndGaps)
{
    // Widths 100 + 50 + 30 plus two gaps of 10 give 200; a lone word adds no gap.
    EXPECT_EQ(CaptionBlockLayout::lineWidth({100, 50, 30}, 10), 200);
    EXPECT_EQ(CaptionBlockLayout::lineWidth({}, 10), 0);
    EXPECT_EQ(CaptionBlockLayout::lineWidth({40}, 10), 40);
    // The line is 100 + 20 + 60 = 180 wide and centred on 540, so it starts at 450 and the word
    // centres fall at 500 and 600.
    EXPECT_EQ(CaptionBlockLayout::centres({100, 60}, 20, 540), (QList<double>{500, 600}));
    EXPECT_TRUE(CaptionBlockLayout::centres({}, 20, 540).isEmpty());

    Style medium;
    medium.look = Style::Look::block;
    const CaptionMetrics m(medium, 1080, 1920); // fontSize 71: extra gap 9, padding 11
    EXPECT_EQ(m.blockExtraGap, 9);
    EXPECT_EQ(m.blockPaddingX, 11);
    EXPECT_NEAR(CaptionBlockLayout::gap(20, m, Style::Animation::grow, {100, 140}), 40.34, 1e-9);
    // Pop adds only the block's extra gap, 20 + 9 = 29, which is also what grow gives when no
    // widths are passed.
    EXPECT_EQ(CaptionBlockLayout::gap(20, m, Style::Animation::pop, {100, 140}), 29);
    EXPECT_EQ(CaptionBlockLayout::gap(20, m, Style::Animation::grow, {}), 29);
    const CaptionMetrics plain(Style(), 1080, 1920);
    // Without block highlighting grow still widens the gap, by 7 here for a 100-pixel word.
    EXPECT_NEAR(CaptionBlockLayout::gap(20, plain, Style::Animation::grow, {100}), 27, 1e-9);
}

} // namespace
