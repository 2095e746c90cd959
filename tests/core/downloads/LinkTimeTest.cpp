/*
 * Checks how LinkTime reads a time text, given either as plain seconds or as unit-tagged parts,
 * and how it finds the start time in a link. Each table row pairs an input with the expected
 * seconds, or with std::nullopt where the input is refused.
 */
#include "core/downloads/LinkTime.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkTime, ReadsTimeTexts)
{
    // Units may come in any order and in either case, and repeated units add up: "1h2m3s" is 3600
    // + 120 + 3 = 3723, "10s5m" is 310 and "1m1m" is 120. A bare number after a unit, a fraction
    // with a unit, spaces, a minus sign or leading text are all refused.
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"90", 90},       {"90.5", 90.5},         {"-5", std::nullopt},     {"1h2m3s", 3723},
        {"2M", 120},      {"10s5m", 310},         {"1m30", std::nullopt},   {"1.5m", std::nullopt},
        {"1h 2m", std::nullopt}, {"h", std::nullopt}, {"", std::nullopt},   {"0", 0},
        {"1m1m", 120},    {" 90", std::nullopt},  {"x5", std::nullopt},
        // Numbers that are not finite are never a time.
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
        {"999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999s",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkTime::parse(QString::fromLatin1(c.text)), c.seconds);
    }
}

TEST(LinkTime, FindsTheStartTimeOfALink)
{
    // A readable query value wins over the fragment, so "t=10#t=2m" gives 10. An empty or
    // unreadable "t" falls through to "start", so "t=abc&start=20" gives 20. Spaces around the
    // link are trimmed.
    const struct {
        const char* link;
        std::optional<double> seconds;
    } cases[] = {
        {"https://www.youtube.com/watch?v=abc&t=1m30s", 90},
        {"https://example.com/watch?t=abc&start=20", 20},
        {"https://example.com/watch?v=abc#t=2m", 120},
        {"https://example.com/watch?t=10#t=2m", 10},
        {"  https://youtu.be/abc?t=42  ", 42},
        {"https://example.com/watch?t=&start=7", 7},
        {"https://example.com/watch?v=abc", std::nullopt},
        {"https://example.com/watch?t=nan", std::nullopt},
        {"https://example.com/watch?t=inf", std::nullopt},
        {"not a link at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(LinkTime::startSeconds(QString::fromLatin1(c.link)), c.seconds);
    }
}

} // namespace
