/*
 * Checks CaptionStyle's defaults, the round trip through its JSON record, how reading a record
 * treats bad values, where the caption line's centre sits on different frames, and the static
 * tables of raw values, names, colours and fonts. fromJson reports a bad value by throwing
 * RecordReadError with the key, so the strict test catches it case by case.
 */
#include "core/captions/CaptionStyle.h"
#include "core/captions/RecordReadError.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using Style = CaptionStyle;

// Text that isn't a JSON object yields an empty object, which fromJson reads as the default style.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(CaptionStyleTest, DefaultStyleAndItsRecord)
{
    const Style style;
    EXPECT_EQ(style, Style(Style::Look::bold, Style::Placement::lower, Style::Highlight::yellow, Style::Size::medium,
                           Style::Reveal::asSpoken, 0, std::nullopt, Style::Animation::none, false,
                           Style::CensoredText::starred));
    EXPECT_EQ(Style::fromJson(QJsonObject()), style);

    const QJsonObject written = style.toJson();
    // The default record writes nine keys; customY is left out while unset and becomes the tenth
    // once set.
    EXPECT_EQ(written.size(), 9);
    EXPECT_FALSE(written.contains(QStringLiteral("customY")));
    EXPECT_EQ(written.value(QStringLiteral("reveal")).toString(), QStringLiteral("asSpoken"));

    Style custom = style;
    custom.customY = 0.5;
    custom.look = Style::Look::typewriter;
    custom.censorsSwearing = true;
    custom.censoredText = Style::CensoredText::removed;
    custom.wordsAtATime = 2;
    EXPECT_EQ(custom.toJson().size(), 10);
    EXPECT_EQ(Style::fromJson(custom.toJson()), custom);
}

TEST(CaptionStyleTest, TolerantKeysFallBackAndStrictKeysFail)
{
    // Bad values for look, animation, censorsSwearing and censoredText and a null placement fall
    // back to their defaults, and the unknown key extra is ignored.
    const Style read = Style::fromJson(json(R"({"look":"Bold","animation":7,"censorsSwearing":"yes",
        "censoredText":"hidden","highlight":"pink","placement":null,"extra":1})"));
    EXPECT_EQ(read.look, Style::Look::bold);
    EXPECT_EQ(read.animation, Style::Animation::none);
    EXPECT_FALSE(read.censorsSwearing);
    EXPECT_EQ(read.censoredText, Style::CensoredText::starred);
    EXPECT_EQ(read.highlight, Style::Highlight::pink);
    EXPECT_EQ(read.placement, Style::Placement::lower);

    const struct {
        const char* record;
        const char* badKey;
    } cases[] = {
        {R"({"placement":"centre"})", "placement"},
        {R"({"size":2})", "size"},
        {R"({"highlight":"Yellow"})", "highlight"},
        {R"({"reveal":true})", "reveal"},
        {R"({"wordsAtATime":"3"})", "wordsAtATime"},
        {R"({"wordsAtATime":2.5})", "wordsAtATime"},
        {R"({"customY":"0.5"})", "customY"},
        // The first bad key in reading order is the one reported.
        {R"({"customY":"x","size":"huge","placement":1})", "placement"},
    };
    // Every record here must throw; reaching ADD_FAILURE means one was read without error.
    for (const auto& c : cases) {
        try {
            Style::fromJson(json(c.record));
            ADD_FAILURE() << "read " << c.record;
        } catch (const RecordReadError& error) {
            // customY comes first in the text of the last record, yet placement is the key
            // reported.
            EXPECT_EQ(error.key().toStdString(), c.badKey) << c.record;
        }
    }
    // A value that isn't an object at all also throws.
    EXPECT_THROW(Style::fromJson(QJsonValue(QStringLiteral("bold"))), RecordReadError);
}

TEST(CaptionStyleTest, CentreOfTheCaptionLine)
{
    const struct {
        double width, height;
        double top, middle, lower, bottom;
    } frames[] = {
        {1080, 1920, 0.19, 0.5, 0.7, 0.84}, {1080, 1620, 0.19, 0.5, 0.7, 0.84},
        {1080, 1350, 0.16, 0.5, 0.7, 0.86}, {1080, 1080, 0.16, 0.5, 0.7, 0.86},
        {1920, 1080, 0.16, 0.5, 0.7, 0.86}, {0, 1920, 0.16, 0.5, 0.7, 0.86},
    };
    // The two tallest frames put top at 0.19 and bottom at 0.84; the squarer and wider frames, and
    // a zero width, use 0.16 and 0.86.
    for (const auto& f : frames) {
        Style style;
        const double expected[] = {f.top, f.middle, f.lower, f.bottom};
        for (int i = 0; i < 4; ++i) {
            style.placement = Style::allCases<Style::Placement>()[i];
            EXPECT_DOUBLE_EQ(style.centerY(f.width, f.height), expected[i]) << f.width << "x" << f.height;
        }
    }
    Style dragged;
    dragged.placement = Style::Placement::top;
    // A dragged centre overrides the placement and is held between 0.06 and 0.94 on both frame
    // shapes.
    for (const auto& [custom, centre] : {std::pair{0.02, 0.06}, {0.97, 0.94}, {0.5, 0.5}, {0.06, 0.06}}) {
        dragged.customY = custom;
        EXPECT_DOUBLE_EQ(dragged.centerY(1080, 1920), centre);
        EXPECT_DOUBLE_EQ(dragged.centerY(1920, 1080), centre);
    }
    Style lower;
    Style lowerDragged;
    lowerDragged.customY = 0.7;
    EXPECT_NE(lower, lowerDragged);
    // customY makes the styles unequal, but 0.7 is also the lower placement's own centre, so both
    // land in the same place.
    EXPECT_EQ(lower.centerY(1080, 1080), lowerDragged.centerY(1080, 1080));
}

TEST(CaptionStyleTest, RawValuesAndNames)
{
    // Raw values are case-sensitive: Bold is not a look though bold is, and every look survives a
    // round trip through its raw value.
    EXPECT_EQ(Style::fromRawValue<Style::Look>(QStringLiteral("Bold")), std::nullopt);
    EXPECT_EQ(Style::fromRawValue<Style::Look>(QStringLiteral("typewriter")), Style::Look::typewriter);
    EXPECT_EQ(Style::fromRawValue<Style::Reveal>(QStringLiteral("asSpoken")), Style::Reveal::asSpoken);
    for (const Style::Look look : Style::allCases<Style::Look>())
        EXPECT_EQ(Style::fromRawValue<Style::Look>(Style::rawValue(look)), look);
    EXPECT_EQ(Style::allCases<Style::Look>().size(), 8);
    EXPECT_EQ(Style::name(Style::Look::boxed), QStringLiteral("Boxed"));
    EXPECT_EQ(Style::summary(Style::Look::serif), QStringLiteral("An italic serif, like a quotation."));
    EXPECT_EQ(Style::name(Style::Animation::grow), QStringLiteral("Grow"));
    EXPECT_EQ(Style::rgb(Style::Highlight::none), std::nullopt);
    EXPECT_EQ(Style::rgb(Style::Highlight::pink), (std::array<int, 3>{255, 92, 168}));
    EXPECT_EQ(Style::allCases<Style::CensoredText>(),
              (QList<Style::CensoredText>{Style::CensoredText::starred, Style::CensoredText::removed}));
    EXPECT_EQ(Style::fontPostScriptName(Style::Look::rounded), QStringLiteral("ArialRoundedMTBold"));
    EXPECT_EQ(Style::spec(Style::Look::boxed).edge, CaptionLookSpec::Edge::panel());
}

} // namespace
