/*
 * Checks how HeadlineMetrics sizes and places a Headline for a frame, how TextWrap::balanced
 * breaks text under a character limit, how a Headline reads and writes its JSON record, and which
 * frames and bands PlatformSafeArea accepts. Each test builds its inputs inline and compares exact
 * values, so the tables also serve as the expected numbers for each frame shape.
 */
#include "core/captions/Headline.h"
#include "core/captions/HeadlineMetrics.h"
#include "core/captions/PlatformSafeArea.h"
#include "core/captions/RecordReadError.h"
#include "core/captions/TextWrap.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// An unparsable text or a non-object gives an empty object, so a typo in a literal shows up as a
// failed comparison rather than a throw.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The position rows show the centre held between 0.06 and 0.94 of the height: 0.01 lands at 115
// and 0.99 at 1805 on a 1920-high frame.
struct PanelCase {
    double width, height;
    std::optional<double> position;
    double fontSize, padding, centerX, centerY;
    int charactersPerLine; // shown by a text of one-letter words
};

TEST(HeadlineMetricsTest, PanelGeometry)
{
    // The 200×400 row keeps the 26-character limit while font and padding shrink, so the line
    // limit follows the frame's shape rather than its size.
    const PanelCase cases[] = {
        {1080, 1920, std::nullopt, 54, 18, 540, 384, 26},
        {1920, 1080, std::nullopt, 54, 18, 960, 151, 47},
        {1080, 1350, std::nullopt, 54, 18, 540, 270, 26},
        {1080, 1920, 0.01, 54, 18, 540, 115, 26}, // 0.06 × 1920 = 115.2
        {1080, 1920, 0.99, 54, 18, 540, 1805, 26}, // 0.94 × 1920 = 1804.8
        {200, 400, std::nullopt, 10, 3, 100, 80, 26},
    };
    // For 26, thirteen words make 25 characters and a fourteenth makes 27. For 47, twenty-four
    // words make exactly 47, which shows that a line may reach the limit itself.
    for (const PanelCase& c : cases) {
        // One-letter words that just fill a line of the limit, and one more that does not fit.
        const int words = (c.charactersPerLine + 1) / 2;
        QString text = QStringLiteral("a");
        for (int i = 1; i < words; ++i)
            text += QStringLiteral(" a");
        const HeadlineMetrics m(Headline(text, c.position), c.width, c.height);
        EXPECT_EQ(m.lines.size(), 1);
        EXPECT_EQ(HeadlineMetrics(Headline(text + QStringLiteral(" a"), c.position), c.width, c.height).lines.size(), 2);
        EXPECT_EQ(m.fontSize, c.fontSize) << c.width << "x" << c.height;
        EXPECT_EQ(m.padding, c.padding);
        EXPECT_EQ(m.centerX, c.centerX);
        EXPECT_EQ(m.centerY, c.centerY);
        // The panel always spans the full frame width, whatever the position.
        EXPECT_EQ(m.width, c.width);
    }
}

TEST(HeadlineMetricsTest, BlankHeadlineHasNoLinesAndPanelHeight)
{
    const Headline blank(QStringLiteral("  \n\t "));
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(HeadlineMetrics(blank, 1080, 1920).lines.isEmpty());

    QString many;
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("word%1 ").arg(i);
    const HeadlineMetrics four(Headline(many), 1080, 1920);
    // ASSERT rather than EXPECT, so first() below is never called on an empty list.
    ASSERT_EQ(four.lines.size(), HeadlineMetrics::maxLines); // the rest of the text is not shown
    EXPECT_TRUE(four.lines.first().startsWith(QStringLiteral("word0 word1")));

    const HeadlineMetrics m(Headline(QStringLiteral("How I built a tiny app in one weekend")), 1080, 1920);
    EXPECT_EQ(m.lines, (QStringList{QStringLiteral("How I built a tiny"), QStringLiteral("app in one weekend")}));
    // Line spacing × font size × line count plus twice the padding, over the height: (1.2 × 54 × 2
    // + 2 × 18) / 1920 = 165.6 / 1920.
    EXPECT_NEAR(m.panelHeightFraction(1.2), (1.2 * 54 * 2 + 36) / 1920, 1e-12);
    EXPECT_EQ(HeadlineMetrics::fontPostScriptName, QStringLiteral("AvenirNext-Bold"));
}

struct WrapCase {
    const char* text;
    int maxCharacters;
    QStringList lines;
};

TEST(TextWrapTest, BalancedLines)
{
    const WrapCase cases[] = {
        {"How I built a tiny app in one weekend", 26,
         {QStringLiteral("How I built a tiny"), QStringLiteral("app in one weekend")}},
        {"", 26, {}},
        {" \n ", 26, {}},
        {"short text", 26, {QStringLiteral("short text")}},
        {"one two", 0, {QStringLiteral("one"), QStringLiteral("two")}},
        {"one two", 1, {QStringLiteral("one"), QStringLiteral("two")}},
        {"extraordinarily", 5, {QStringLiteral("extraordinarily")}},
        {"a extraordinarily b", 5, {QStringLiteral("a"), QStringLiteral("extraordinarily"), QStringLiteral("b")}},
        // Line breaks are white space too; characters are what the reader sees.
        {"caf\xC3\xA9 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok\nnow", 8,
         {QStringLiteral("café 👍🏽"), QStringLiteral("ok now")}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(TextWrap::balanced(QString::fromUtf8(c.text), c.maxCharacters), c.lines) << c.text;
}

TEST(HeadlineTest, Record)
{
    // toJson leaves out "position" when the headline has none.
    EXPECT_EQ(Headline(QStringLiteral("Hi")).toJson(), json(R"({"text":"Hi"})"));
    EXPECT_EQ(Headline(QStringLiteral("Hi"), 0.3).toJson(), json(R"({"text":"Hi","position":0.3})"));
    // A null position reads as no position, and unknown keys are ignored. Text is kept untrimmed,
    // as the next line shows.
    EXPECT_EQ(Headline::fromJson(json(R"({"text":"Hi","position":null,"x":1})")), Headline(QStringLiteral("Hi")));
    EXPECT_EQ(Headline::fromJson(json(R"({"text":" Hi ","position":0.5})")), Headline(QStringLiteral(" Hi "), 0.5));
    // A missing or non-string text, or a non-numeric position, throws RecordReadError instead of
    // yielding a default headline.
    EXPECT_THROW(Headline::fromJson(json(R"({"position":0.5})")), RecordReadError);
    EXPECT_THROW(Headline::fromJson(json(R"({"text":3})")), RecordReadError);
    EXPECT_THROW(Headline::fromJson(json(R"({"text":"Hi","position":"top"})")), RecordReadError);
    EXPECT_EQ(Headline(QStringLiteral("  Hi there \n")).trimmed(), QStringLiteral("Hi there"));
}

TEST(PlatformSafeAreaTest, TallFramesAndTheClearBand)
{
    // 1080×1620 already counts as tall while 1080×1350 does not, and a zero width never applies.
    EXPECT_FALSE(PlatformSafeArea::applies(1080, 1350));
    EXPECT_TRUE(PlatformSafeArea::applies(1080, 1920));
    EXPECT_TRUE(PlatformSafeArea::applies(1080, 1620));
    EXPECT_FALSE(PlatformSafeArea::applies(0, 1920));
    // With 0.2 as the second argument, 0.2 and 0.74 fall outside the clear band while 0.23 and 0.5
    // fall inside it.
    EXPECT_TRUE(PlatformSafeArea::isClear(0.5, 0.2));
    EXPECT_FALSE(PlatformSafeArea::isClear(0.2, 0.2));
    EXPECT_TRUE(PlatformSafeArea::isClear(0.23, 0.2));
    EXPECT_FALSE(PlatformSafeArea::isClear(0.74, 0.2));
}

} // namespace
