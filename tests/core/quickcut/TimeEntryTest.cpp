/*
 * Checks TimeEntry::committed, which reads a typed time and holds it within the minimum and
 * maximum given. Text that cannot be read, or that has no finite value, yields no time.
 */
#include "core/quickcut/TimeEntry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TimeEntry, TypedTimesReadAndBroughtInsideTheBounds)
{
    struct Case {
        const char* text;
        double minSeconds, maxSeconds;
        std::optional<double> stored;
    };
    // When the maximum lies below the minimum, the minimum alone applies, so both 30 and 1 with
    // bounds of 10 and 5 give 10. A negative time is raised to a minimum of 0. A trailing letter,
    // four fields, an empty text, nan and the overflowing 1e999 are all refused.
    for (const Case c : {
             Case{"90.5", 0, 600, 90.5}, Case{"1:30.5", 0, 600, 90.5}, Case{"0:01:30.5", 0, 600, 90.5},
             Case{"  1:30\t", 0, 600, 90}, Case{"1::30", 0, 600, 90},
             Case{"5", 10, 600, 10},       // below the lowest
             Case{"20:00", 0, 600, 600},   // above the highest
             Case{"30", 10, 5, 10},        // highest below lowest: the lowest only
             Case{"1", 10, 5, 10},
             Case{"-4", 0, 600, 0},
             Case{"1e999", 0, 600, std::nullopt}, // no finite time
             Case{"nan", 0, 600, std::nullopt},
             Case{"1:2:3:4", 0, 600, std::nullopt}, Case{"abc", 0, 600, std::nullopt},
             Case{"3x", 0, 600, std::nullopt}, Case{"", 0, 600, std::nullopt},
         }) {
        EXPECT_EQ(TimeEntry::committed(QString::fromUtf8(c.text), c.minSeconds, c.maxSeconds), c.stored) << c.text;
    }
}

} // namespace
