// The player controller's rules for playing a selection, stopping and
// seeking, as plain numbers (the player itself is tested in tests/library).
#include "core/library/PlaybackRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One scenario for restartFrom with the item's length fixed at 4 s: an optional stop point and
// restart point, the playhead when play is pressed, and where playback is expected to start.
struct PlayCase {
    const char* name;
    std::optional<double> stopAt;
    std::optional<double> restartAt;
    double playhead;
    double startsFrom; // where play() puts the playhead
};

// Lets the test output show a failing case by its name instead of its raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class PlayRule : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayRule, PlayRestartsOnlyAtTheStopPointOrTheEnd)
{
    const PlayCase c = GetParam();
    // The cases place the playhead trigger just before each limit. With a stop point at 2.0, a
    // playhead at 1.96 restarts but one at 1.94 plays on. At the 4.0 end, 3.96 restarts. A stop
    // point at 5.0 lies past the end, so a playhead at 3.97 follows the end rule and starts from
    // 0.5.
    const std::optional<double> from = PlaybackRules::restartFrom(c.playhead, 4.0, c.stopAt, c.restartAt);
    EXPECT_DOUBLE_EQ(from.value_or(c.playhead), c.startsFrom);
    // No value means play carries on from the playhead. This check ties having a value to the
    // start differing from the playhead, so no case may expect a restart at the playhead's own
    // time.
    EXPECT_EQ(from.has_value(), c.startsFrom != c.playhead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayRule,
    ::testing::Values(PlayCase{"at_stop_point_goes_to_restart", 2.0, 1.0, 1.96, 1.0},
                      PlayCase{"before_stop_margin_plays_on", 2.0, 1.0, 1.94, 1.94},
                      PlayCase{"at_stop_without_restart_goes_to_zero", 2.0, std::nullopt, 2.0, 0.0},
                      PlayCase{"at_end_goes_to_restart", std::nullopt, 1.5, 3.96, 1.5},
                      PlayCase{"at_end_without_restart_goes_to_zero", std::nullopt, std::nullopt, 3.96, 0.0},
                      PlayCase{"before_end_margin_plays_on", std::nullopt, std::nullopt, 3.5, 3.5},
                      PlayCase{"stop_beyond_end_uses_end_rule", 5.0, 0.5, 3.97, 0.5}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

// A length of 0 turns off the end rule. A playhead at 12, past a stop point at 10, still restarts
// from 1.0, but without a stop point there is no restart.
TEST(PlaybackRules, WithoutALengthOnlyTheStopPointRestarts)
{
    EXPECT_FALSE(PlaybackRules::restartFrom(12, 0, std::nullopt, 1.0));
    EXPECT_EQ(PlaybackRules::restartFrom(12, 0, 10.0, 1.0), 1.0);
}

// A reported play time, whether the player is playing, and whether that report should stop
// playback at a stop point of 3.0.
struct ReportCase {
    double report;
    bool playing;
    bool stops;
};

class TimeReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(TimeReport, AReportNearTheStopPointPausesOnlyWhilePlaying)
{
    const ReportCase c = GetParam();
    // A report of 2.985 reaches the 3.0 stop point, but 2.98 does not. A report already past it,
    // such as 3.2, still stops. Any report while paused does not.
    EXPECT_EQ(PlaybackRules::reachesStop(c.report, c.playing, 3.0), c.stops);
    EXPECT_FALSE(PlaybackRules::reachesStop(c.report, c.playing, std::nullopt)) << "no stop point, no stop";
}

INSTANTIATE_TEST_SUITE_P(Reports, TimeReport,
                         ::testing::Values(ReportCase{2.985, true, true}, ReportCase{2.98, true, false},
                                           ReportCase{3.2, true, true}, ReportCase{2.985, false, false}));

struct ClampCase {
    double target;
    double duration;
    double published;
};

class SeekClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(SeekClamp, LandsInsideTheItem)
{
    EXPECT_DOUBLE_EQ(PlaybackRules::clampedSeek(GetParam().target, GetParam().duration), GetParam().published);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Targets land in the range 0 to duration. NaN and minus infinity give 0, and plus infinity gives
// the duration. A zero or negative duration leaves 0 as the only place to land.
INSTANTIATE_TEST_SUITE_P(Targets, SeekClamp,
                         ::testing::Values(ClampCase{2.5, 4, 2.5}, ClampCase{45, 4, 4}, ClampCase{-3, 4, 0},
                                           ClampCase{nan, 4, 0}, ClampCase{inf, 4, 4}, ClampCase{-inf, 4, 0},
                                           ClampCase{12, 0, 0}, ClampCase{2, -1, 0}));

} // namespace
