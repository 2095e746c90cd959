/*
 * Checks SectionSelection's rules for the picker as plain numbers. These cover the preset range
 * for a newly opened video, seek clamping, moment sections, setting the start or end at the
 * playhead, the zoom window around a selection, arrow-key step sizes for each preview kind, and
 * whether a range may be downloaded. Several of these rules share the same one-second minimum
 * length.
 */
#include "core/picker/SectionSelection.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using SectionSelection::Range;

// The preset is a minute from the link time, cut at the end: 90 of 100 gives 90 to 100. A link at
// or past the end starts one second before it, so 150 of 100 gives 99 to 100. Without a link time,
// the preset is the first minute, or the whole video if it is shorter. A duration of 0 ignores the
// link.
TEST(SectionSelection, PresetFollowsTheLinkTimeInsideTheVideo)
{
    const struct {
        const char* name;
        double duration;
        std::optional<double> linkStart;
        Range expected;
    } cases[] = {
        {"link at 90 s of 100 s", 100, 90, {90, 100}},
        {"link past the end", 100, 150, {99, 100}},
        {"no link time", 100, std::nullopt, {0, 60}},
        {"short video", 30, std::nullopt, {0, 30}},
        {"half a second", 0.5, std::nullopt, {0, 0.5}},
        {"unknown length ignores the link", 0, 90, {0, 60}},
        {"long video, a minute from the link", 600, 90, {90, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SectionSelection::preset(c.duration, c.linkStart), c.expected);
    }
}

TEST(SectionSelection, SeeksStayInsideTheVideo)
{
    // A duration of 0 gives no upper bound, so 500 stays 500.
    EXPECT_EQ(SectionSelection::clampSeek(-5, 100), 0);
    EXPECT_EQ(SectionSelection::clampSeek(500, 100), 100);
    EXPECT_EQ(SectionSelection::clampSeek(500, 0), 500);
    EXPECT_EQ(SectionSelection::clampSeek(42.5, 100), 42.5);
}

TEST(SectionSelection, MomentsLastAtLeastASecond)
{
    // A span of 10 to 10.4, or of 10 to 11, becomes 10 to 11. A span of 10 to 30 stays as it is.
    EXPECT_EQ(SectionSelection::momentSection({10.2, 10, 10.4, 0.9}), (Range{10, 11}));
    EXPECT_EQ(SectionSelection::momentSection({10.2, 10, 11, 0.9}), (Range{10, 11}));
    EXPECT_EQ(SectionSelection::momentSection({20, 10, 30, 0.9}), (Range{10, 30}));
}

TEST(SectionSelection, StartAndEndAtThePlayheadKeepOneSecond)
{
    // startAt keeps one second before the end: with the end at 50.5, a start at 50 moves to 49.5,
    // and with the end at 0.5 it stops at 0. endAt keeps one second after the start: with the
    // start at 9.5, an end at 10 becomes 10.5. Points already a second or more apart stay put.
    EXPECT_EQ(SectionSelection::startAt(50, 50.5), 49.5);
    EXPECT_EQ(SectionSelection::startAt(50, 0.5), 0);
    EXPECT_EQ(SectionSelection::startAt(20, 60), 20);
    EXPECT_EQ(SectionSelection::endAt(10, 9.5), 10.5);
    EXPECT_EQ(SectionSelection::endAt(30, 10), 30);
}

// A 10 s selection at 100 to 110 gains 30 s on each side, giving 70 to 140. A 100 s one gains 100
// s on each side, giving 0 to 300. The window is cut at 0, and at the duration when the selection
// ends inside the video. A selection typed in past the end, 200 to 210 of 100, is shown uncut.
TEST(SectionSelection, ZoomShowsTheSelectionWithItsMargins)
{
    const struct {
        double in, out, duration;
        Range expected;
    } cases[] = {
        {100, 110, 600, {70, 140}},
        {100, 200, 600, {0, 300}},
        {590, 600, 600, {560, 600}},
        // Unknown length: the window covers the selection, never upside down.
        {100, 160, 0, {40, 220}},
        {0, 60, 0, {0, 120}},
        // A selection typed in beyond the end.
        {200, 210, 100, {170, 240}},
        // A selection past the video's end.
        {99, 100.5, 100, {69, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << "–" << c.out << " of " << c.duration);
        const Range window = SectionSelection::zoomWindow(c.in, c.out, c.duration);
        EXPECT_EQ(window, c.expected);
        // Whatever the inputs, the window never ends before it begins.
        EXPECT_LE(window.lower, window.upper);
    }
}

TEST(SectionSelection, ArrowStepsFollowThePreview)
{
    using Preview = SectionSelection::Preview;
    // A stream preview steps 1 s, or 5 s with the large step. A storyboard steps one frame
    // interval but never less than 1 s: 0.5 fps gives 2 s, or 10 s large, while 2 fps or 0 fps
    // gives 1 s. With no preview the step is 5 s, or 25 s large. Going backward negates the step.
    const struct {
        Preview preview;
        double framesPerSecond;
        bool forward, large;
        double expected;
    } cases[] = {
        {Preview::stream, 0, true, false, 1},
        {Preview::stream, 0.5, false, true, -5},
        {Preview::storyboard, 0.5, true, false, 2},
        {Preview::storyboard, 0.5, true, true, 10},
        {Preview::storyboard, 2, true, false, 1},
        {Preview::storyboard, 2, false, true, -5},
        {Preview::storyboard, 0, true, false, 1},
        {Preview::none, 0, true, false, 5},
        {Preview::none, 0, false, true, -25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.preview) << " fps " << c.framesPerSecond << " large " << c.large);
        EXPECT_EQ(SectionSelection::nudgeStep(c.preview, c.framesPerSecond, c.forward, c.large), c.expected);
    }
}

TEST(SectionSelection, DownloadsNeedASecond)
{
    // A range downloads only when its end is at least one second after its start. So 10 to 11
    // passes, while 10 to 10.4 and the reversed 20 to 10 fail.
    EXPECT_TRUE(SectionSelection::canDownload(10, 11));
    EXPECT_FALSE(SectionSelection::canDownload(0, 0.5));
    EXPECT_FALSE(SectionSelection::canDownload(10, 10.4));
    EXPECT_FALSE(SectionSelection::canDownload(20, 10));
}

} // namespace
