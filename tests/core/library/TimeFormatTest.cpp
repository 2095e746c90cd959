/*
 * Checks TimeFormat both ways. clock writes seconds as a clock text, with or without tenths. parse
 * reads typed text back into seconds, or refuses it. Each direction is a parameterised table, and
 * the PrintTo overloads name each case by its input so a failure shows what was fed in.
 */
#include "core/library/TimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One input with its expected plain text and its expected text with tenths.
struct ClockCase {
    double seconds;
    const char* plain;
    const char* withTenths;
};

// Prints the seconds, so a failing case is named by its input.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.seconds; }

class ClockTexts : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTexts, RoundToTenthsThenFormat)
{
    const ClockCase c = GetParam();
    EXPECT_EQ(TimeFormat::clock(c.seconds, false).toStdString(), c.plain) << c.seconds;
    EXPECT_EQ(TimeFormat::clock(c.seconds, true).toStdString(), c.withTenths) << c.seconds;
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ClockTexts,
                         ::testing::Values(ClockCase{0, "0:00", "0:00.0"}, ClockCase{5, "0:05", "0:05.0"},
                                           ClockCase{5.25, "0:05", "0:05.3"}, ClockCase{5.5, "0:05", "0:05.5"},
                                           ClockCase{5.96, "0:06", "0:06.0"}, ClockCase{59.96, "1:00", "1:00.0"},
                                           ClockCase{65.4, "1:05", "1:05.4"}, ClockCase{3599.9, "59:59", "59:59.9"},
                                           ClockCase{3599.96, "1:00:00", "1:00:00.0"},
                                           ClockCase{3723, "1:02:03", "1:02:03.0"},
                                           ClockCase{36000, "10:00:00", "10:00:00.0"},
                                           ClockCase{86400, "24:00:00", "24:00:00.0"}, ClockCase{-3, "0:00", "0:00.0"},
                                           ClockCase{-0.04, "0:00", "0:00.0"},
                                           // Not finite, or beyond 64-bit tenths: shown as zero.
                                           ClockCase{std::numeric_limits<double>::quiet_NaN(), "0:00", "0:00.0"},
                                           ClockCase{std::numeric_limits<double>::infinity(), "0:00", "0:00.0"},
                                           ClockCase{1e300, "0:00", "0:00.0"}));

// An expected value of nullopt means the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<double> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class ParsedTexts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsedTexts, ReadSecondsMinutesAndHours)
{
    const ParseCase c = GetParam();
    const std::optional<double> result = TimeFormat::parse(QString::fromUtf8(c.text));
    // ASSERT rather than EXPECT, so *result is never read when the presence differs from what is
    // expected.
    ASSERT_EQ(result.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (c.expected) {
        EXPECT_DOUBLE_EQ(*result, *c.expected) << c.text;
    }
}

// Leading and trailing spaces and tabs are trimmed, but an inner space or a trailing newline is
// refused. Empty fields between colons are skipped, so 1::30, :1:30 and 1:30: all give 90. More
// than three fields are refused. Fields are not capped at 59, so 0:75 gives 75. The minus binds to
// the first field only: -1:30 is -60 + 30 = -30. A comma is not a decimal point, an exponent is
// allowed, and 1e400, which overflows, is refused.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ParsedTexts,
    ::testing::Values(ParseCase{"90", 90}, ParseCase{"1:30", 90}, ParseCase{" 1:30 ", 90}, ParseCase{"\t1:30\t", 90},
                      ParseCase{"1:02:03", 3723}, ParseCase{"1.5", 1.5}, ParseCase{"1::30", 90},
                      ParseCase{":1:30", 90}, ParseCase{"1:30:", 90}, ParseCase{"0:75", 75},
                      ParseCase{"1:30.5", 90.5}, ParseCase{"-1:30", -30}, ParseCase{"1e1", 10},
                      ParseCase{"1: 30", std::nullopt}, ParseCase{"1:30\n", std::nullopt},
                      ParseCase{"1,5", std::nullopt}, ParseCase{"abc", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"::", std::nullopt}, ParseCase{"1:2:3:4", std::nullopt},
                      // Not-a-number, infinities and hexadecimal are refused.
                      ParseCase{"nan", std::nullopt}, ParseCase{"inf", std::nullopt},
                      ParseCase{"-infinity", std::nullopt}, ParseCase{"1:nan", std::nullopt},
                      ParseCase{"0x1p3", std::nullopt}, ParseCase{"0x10", std::nullopt},
                      ParseCase{"1e400", std::nullopt}));

} // namespace
