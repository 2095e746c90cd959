// What the advertisement demo takes from its variables: the malformed texts
// that fall back, and the readable ones that make no sense and are refused.
#include "demo/AdvertSettings.h"
#include "demo/DemoError.h"

#include <gtest/gtest.h>

namespace {

using AdvertSettings::FrameSchedule;

// nullptr stands for an unset variable and becomes nullopt, while any other text, even "", is
// passed on as read.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// The refusal's text, or "" when the call went through.
template <typename Call> QString refusal(Call call)
{
    // Only DemoError is caught, so any other exception still fails the test.
    try {
        call();
    } catch (const DemoError& error) {
        return error.errorDescription();
    }
    // An empty text means the call was accepted, which is what "" in the expected tables stands
    // for.
    return {};
}

// A schedule needs exactly five integers. Fields that do not parse as an integer, such as "", "x",
// " 20", "20.5" or a number beyond int, are dropped, and any count other than five falls back to
// the standard schedule. A leading plus sign parses.
TEST(AdvertSettings, FrameSchedulesReadOrFallBack)
{
    const FrameSchedule standard;
    const struct {
        const char* value;
        FrameSchedule expected;
    } cases[] = {
        {nullptr, standard},
        {"", standard},
        {"48,58,96,132,287", standard},
        {"10,20,30,40,50", {10, 20, 30, 40, 50}},
        {"10,,20,30,40,50", {10, 20, 30, 40, 50}},
        {"+10,20,30,40,50", {10, 20, 30, 40, 50}},
        {"10,20,30,40", standard},
        {"10, 20,30,40,50", standard},
        {"10,20.5,30,40,50", standard},
        {"10,20,30,40,50,60", standard},
        {"10,20,x,30,40,50", {10, 20, 30, 40, 50}},
        {"10,20,30,40,99999999999", standard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        EXPECT_EQ(AdvertSettings::frames(text(c.value)), c.expected);
    }
    // count is the last frame minus the first plus one: 50 - 10 + 1 = 41, and 287 - 48 + 1 = 240
    // for the standard.
    EXPECT_EQ(FrameSchedule({10, 20, 30, 40, 50}).count(), 41);
    EXPECT_EQ(standard.count(), 240);
}

// Five readable numbers are still refused with a DemoError naming the variable and its text when
// the last frame does not come strictly after the first, when the second field is not below the
// third, or when the first is negative. More than 1800 frames is also refused: 0 to 1800 is 1801
// frames, while 0 to 1799 passes. 2147483647 is caught without the count overflowing.
TEST(AdvertSettings, SchedulesThatMakeNoStoryAreRefusedWithAReason)
{
    const struct {
        const char* value;
        const char* reason;
    } cases[] = {
        {"50,20,30,40,10", "TRIMORA_AD_FRAMES 50,20,30,40,10: the last frame must come after the first"},
        {"10,20,30,40,10", "TRIMORA_AD_FRAMES 10,20,30,40,10: the last frame must come after the first"},
        {"10,30,30,40,50", "TRIMORA_AD_FRAMES 10,30,30,40,50: the slide must end after it starts"},
        {"10,40,30,40,50", "TRIMORA_AD_FRAMES 10,40,30,40,50: the slide must end after it starts"},
        {"-5,20,30,40,50", "TRIMORA_AD_FRAMES -5,20,30,40,50: frame numbers start at 0"},
        {"0,20,30,40,1800", "TRIMORA_AD_FRAMES 0,20,30,40,1800: more than 1800 frames to picture"},
        {"0,1,2,3,2147483647", "TRIMORA_AD_FRAMES 0,1,2,3,2147483647: more than 1800 frames to picture"},
        {"0,20,30,40,1799", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(refusal([&] { AdvertSettings::frames(text(c.value)); }), QString::fromUtf8(c.reason));
    }
}

// The out point moves only from frame 20 to frame 30, the schedule's second and third fields,
// going from 20 to 10, with 15 halfway. Outside that range it gives nullopt.
TEST(AdvertSettings, TheOutPointSlidesInEasedAndOnlyDuringTheSlide)
{
    const FrameSchedule schedule{10, 20, 30, 40, 50};
    const struct {
        int frame;
        std::optional<double> out;
    } cases[] = {
        {19, std::nullopt}, {20, 20.0}, {25, 15.0}, {30, 10.0}, {31, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const std::optional<double> out = AdvertSettings::slidOutPoint(schedule, c.frame, 20, 10);
        ASSERT_EQ(out.has_value(), c.out.has_value());
        if (out) {
            EXPECT_NEAR(*out, *c.out, 1e-9);
        }
    }
    // Eased: a fifth of the way in it has moved less than a fifth.
    EXPECT_GT(*AdvertSettings::slidOutPoint(schedule, 22, 20, 10), 18.0);
}

TEST(AdvertSettings, TheEndMustLieInsideTheClip)
{
    // With a 4 s clip, an end from just above 0 up to the clip length passes, and 4.005 is still
    // tolerated; the messages print seconds to two decimals.
    const struct {
        double end;
        const char* reason;
    } cases[] = {
        {3.5, ""},
        {4, ""},
        {4.005, ""},
        {13, "TRIMORA_AD_END 13.00 s: the clip is only 4.00 s long"},
        {0, "TRIMORA_AD_END 0.00 s: the end must lie after the start of the clip"},
        {-1, "TRIMORA_AD_END -1.00 s: the end must lie after the start of the clip"},
        {std::numeric_limits<double>::infinity(), "TRIMORA_AD_END inf s: the end must lie after the start of the clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(refusal([&] { AdvertSettings::checkEnd(c.end, 4); }), QString::fromUtf8(c.reason));
    }
}

TEST(AdvertSettings, CropsFaceCamsCorrectionsLooksAndCensoringRead)
{
    // A crop needs exactly three numbers; empty or unreadable fields such as "x" or " 0.7" are
    // dropped first, so four numbers, two numbers or a field with nan give no crop.
    EXPECT_EQ(AdvertSettings::crop(text("0.2,0.7,2.5")), (CropFocus{0.2, 0.7, 2.5}));
    EXPECT_EQ(AdvertSettings::crop(text("0.2,,0.7,2.5")), (CropFocus{0.2, 0.7, 2.5}));
    EXPECT_EQ(AdvertSettings::crop(text("0.2,x,0.7,2.5")), (CropFocus{0.2, 0.7, 2.5}));
    for (const char* ignored : {"0.2,0.7", "0.2, 0.7,2.5", "1,2,3,4", "nan,1,2", ""})
        EXPECT_FALSE(AdvertSettings::crop(text(ignored))) << ignored;
    EXPECT_FALSE(AdvertSettings::crop(std::nullopt));

    const struct {
        const char* value;
        bool read;
        QString side;
        double fraction;
        bool onTop;
    } cams[] = {
        {"bottom,0.5", true, QStringLiteral("bottom"), 0.5, false},
        {"Bottom,0.5", true, QStringLiteral("Bottom"), 0.5, true},
        {"top,0.9", true, QStringLiteral("top"), 0.9, true},
        {"bottom", false, {}, 0, false},
        {"bottom,half", false, {}, 0, false},
        {"bottom,0.5,1", false, {}, 0, false},
    };
    for (const auto& c : cams) {
        SCOPED_TRACE(c.value);
        const auto cam = AdvertSettings::faceCam(text(c.value));
        ASSERT_EQ(cam.has_value(), c.read);
        if (cam) {
            EXPECT_EQ(cam->side, c.side);
            EXPECT_DOUBLE_EQ(cam->fraction, c.fraction);
            EXPECT_EQ(cam->onTop(), c.onTop);
        }
    }

    using Fix = std::pair<QString, QString>;
    // Fixes are "|"-separated from=to pairs, split on "=" with empty parts dropped: "two==2" still
    // gives two parts, while "=x" and "a=b=c" do not give exactly two and are skipped.
    EXPECT_EQ(AdvertSettings::fixes(text("teh=the|=x|a=b=c")), (QList<Fix>{{QStringLiteral("teh"), QStringLiteral("the")}}));
    EXPECT_EQ(AdvertSettings::fixes(text("||one=1|two==2")),
              (QList<Fix>{{QStringLiteral("one"), QStringLiteral("1")}, {QStringLiteral("two"), QStringLiteral("2")}}));
    EXPECT_TRUE(AdvertSettings::fixes(std::nullopt).isEmpty());

    using Look = CaptionStyle::Look;
    const QList<Look> standard{Look::bold, Look::impact, Look::block};
    // Look names match case-sensitively, so "Bold" is ignored; when no name is known, the standard
    // three looks are used.
    EXPECT_EQ(AdvertSettings::looks(text("serif,Bold,nope")), QList<Look>{Look::serif});
    EXPECT_EQ(AdvertSettings::looks(text("nope")), standard);
    EXPECT_EQ(AdvertSettings::looks(std::nullopt), standard);
    EXPECT_EQ(AdvertSettings::looks(text("typewriter,,subtitle")), (QList<Look>{Look::typewriter, Look::subtitle}));

    const struct {
        const char* value;
        bool censors;
        CaptionStyle::CensoredText shown;
    } censoring[] = {
        {nullptr, false, CaptionStyle::CensoredText::starred},
        {"starred", true, CaptionStyle::CensoredText::starred},
        {"removed", true, CaptionStyle::CensoredText::removed},
        {"Removed", false, CaptionStyle::CensoredText::starred},
    };
    for (const auto& c : censoring) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        const CaptionStyle style = AdvertSettings::lookStyle(Look::impact, text(c.value));
        EXPECT_EQ(style.look, Look::impact);
        EXPECT_EQ(style.placement, CaptionStyle::Placement::bottom);
        EXPECT_EQ(style.censorsSwearing, c.censors);
        EXPECT_EQ(style.censoredText, c.shown);
        // Resetting the four fields that lookStyle sets to their defaults must yield a default
        // CaptionStyle, which proves lookStyle changes nothing else.
        CaptionStyle rest = style;
        rest.look = Look::bold;
        rest.placement = CaptionStyle::Placement::lower;
        rest.censorsSwearing = false;
        rest.censoredText = CaptionStyle::CensoredText::starred;
        EXPECT_EQ(rest, CaptionStyle()) << "every other field is the default";
    }
}

} // namespace
