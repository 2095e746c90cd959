/*
 * Checks how caption words move. CaptionAnimator picks a motion curve for a word from the
 * animation, the reveal mode, the word's index and the active word's index, and each
 * CaptionMotionCurve maps a time since its moment began to a pose of scale, drop and opacity. The
 * cue tests find which word is spoken at a time and when its moment starts, and the last test
 * drives both on one cue's timeline, where times are on the cue's own clock.
 */
#include "core/captions/CaptionAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Animation = CaptionStyle::Animation;
using Reveal = CaptionStyle::Reveal;

// Three words back to back from 1.0 to 2.0 inside a cue shown from 0.9 to 3.0; the samples below
// are timed against these values.
CaptionCue threeWords()
{
    // The cue comes up at 0.9, before its first word is spoken.
    return CaptionCue{0.9, 3.0, {{"SO", 1.0, 1.2}, {"MUCH", 1.2, 1.5}, {"FUN", 1.5, 2.0}}};
}

// One sampled pose: the curve is chosen by animation, reveal, word and active index, then asked
// for its pose at a time measured from the moment's start.
struct CurveSample {
    const char* name;
    Animation animation;
    Reveal reveal;
    int word, active;
    double time;
    double scale, drop, opacity;
};

void PrintTo(const CurveSample& sample, std::ostream* os) { *os << sample.name; }

class CurveSamples : public ::testing::TestWithParam<CurveSample> {};

TEST_P(CurveSamples, PoseAtTime)
{
    const CurveSample s = GetParam();
    const std::optional<CaptionMotionCurve> curve = CaptionAnimator::curve(s.animation, s.reveal, s.word, s.active);
    ASSERT_TRUE(curve.has_value());
    const CaptionMotion pose = curve->motion(s.time);
    EXPECT_NEAR(pose.scale, s.scale, 1e-4);
    EXPECT_NEAR(pose.drop, s.drop, 1e-4);
    EXPECT_NEAR(pose.opacity, s.opacity, 1e-4);
}

constexpr double endless = std::numeric_limits<double>::infinity();

// Pop starts at 0.7, overshoots to 1.08 at 0.09 s and eases back to 1.0; grow climbs to 1.14 by
// 0.08 s and holds; rise starts 0.45 low and transparent, is fully opaque by 0.1 s and lands by
// 0.14 s.
INSTANTIATE_TEST_SUITE_P(
    CaptionMotionTest, CurveSamples,
    ::testing::Values(
        CurveSample{"pop spoken at 0.05", Animation::pop, Reveal::asSpoken, 1, 1, 0.05, 0.9111, 0, 1},
        CurveSample{"pop spoken before its start", Animation::pop, Reveal::asSpoken, 1, 1, -1, 0.7, 0, 1},
        CurveSample{"pop spoken at 0.09", Animation::pop, Reveal::asSpoken, 1, 1, 0.09, 1.08, 0, 1},
        CurveSample{"pop spoken at 0.125", Animation::pop, Reveal::asSpoken, 1, 1, 0.125, 1.04, 0, 1},
        CurveSample{"pop spoken settled", Animation::pop, Reveal::asSpoken, 1, 1, endless, 1.0, 0, 1},
        CurveSample{"pop together at 0.04", Animation::pop, Reveal::together, 0, 0, 0.04, 1.05, 0, 1},
        CurveSample{"pop together at 0.08", Animation::pop, Reveal::together, 0, 0, 0.08, 1.1, 0, 1},
        CurveSample{"grow at 0.04", Animation::grow, Reveal::asSpoken, 2, 2, 0.04, 1.07, 0, 1},
        CurveSample{"grow at 0.08", Animation::grow, Reveal::together, 2, 2, 0.08, 1.14, 0, 1},
        CurveSample{"grow held", Animation::grow, Reveal::asSpoken, 2, 2, 5, 1.14, 0, 1},
        CurveSample{"grow previous shrinks", Animation::grow, Reveal::asSpoken, 1, 2, 0.04, 1.07, 0, 1},
        CurveSample{"grow previous done", Animation::grow, Reveal::together, 1, 2, 0.08, 1.0, 0, 1},
        CurveSample{"rise before its start", Animation::rise, Reveal::asSpoken, 1, 1, -0.5, 1, 0.45, 0},
        CurveSample{"rise at 0.07", Animation::rise, Reveal::asSpoken, 1, 1, 0.07, 1, 0.225, 0.7},
        CurveSample{"rise at 0.1", Animation::rise, Reveal::asSpoken, 1, 1, 0.1, 1, 0.45 * (1 - 0.1 / 0.14), 1},
        CurveSample{"rise at 0.14", Animation::rise, Reveal::asSpoken, 1, 1, 0.14, 1, 0, 1},
        CurveSample{"rise together, every word in moment 0", Animation::rise, Reveal::together, 2, 0, 0.07, 1,
                    0.225, 0.7}),
    [](const ::testing::TestParamInfo<CurveSample>& info) { return "case" + std::to_string(info.index); });

TEST(CaptionMotionTest, WhichWordsGetACurve)
{
    struct Case {
        Animation animation;
        Reveal reveal;
        int word, active;
        bool curve;
    };
    // Pop gives a curve only to the active word, grow also to the word just before it, rise with
    // together reveal to any word while moment 0 is active, and none to no word.
    const Case cases[] = {
        {Animation::none, Reveal::asSpoken, 0, 0, false},      {Animation::none, Reveal::together, 1, 1, false},
        {Animation::pop, Reveal::asSpoken, 0, 1, false},       {Animation::pop, Reveal::together, 2, 1, false},
        {Animation::grow, Reveal::asSpoken, 0, 2, false},      {Animation::grow, Reveal::together, 1, 2, true},
        {Animation::grow, Reveal::together, 3, 2, false},      {Animation::rise, Reveal::asSpoken, 0, 1, false},
        {Animation::rise, Reveal::together, 1, 1, false},      {Animation::rise, Reveal::together, 1, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionAnimator::curve(c.animation, c.reveal, c.word, c.active).has_value(), c.curve)
            << CaptionStyle::rawValue(c.animation).toStdString() << " word " << c.word << " active " << c.active;
    }
    // The scale a word keeps for the rest of its moment: grow holds its 1.14 peak, pop returns to
    // 1.0.
    EXPECT_EQ(CaptionAnimator::heldScale(Animation::grow), 1.14);
    EXPECT_EQ(CaptionAnimator::heldScale(Animation::pop), 1.0);
}

TEST(CaptionMotionTest, CurvesWithoutStepsRest)
{
    // A curve built from no steps gets one resting step at time 0, so it never changes size and
    // every time, NaN included, gives the settled pose.
    const CaptionMotionCurve empty({});
    ASSERT_EQ(empty.steps.size(), 1);
    EXPECT_EQ(empty.steps[0], (CaptionMotionCurve::Step{0, 1}));
    EXPECT_FALSE(empty.changesSize());
    EXPECT_EQ(empty.motion(0.3), CaptionMotion::settled());
    EXPECT_EQ(empty.motion(std::nan("")), CaptionMotion::settled());
    EXPECT_FALSE(CaptionAnimator::curve(Animation::rise, Reveal::asSpoken, 0, 0)->changesSize());
    EXPECT_TRUE(CaptionAnimator::curve(Animation::pop, Reveal::asSpoken, 0, 0)->changesSize());
    // Two steps at one time jump straight to the later scale.
    const CaptionMotionCurve jump({{0, 1}, {0.1, 2}, {0.1, 3}});
    // At 0.05 the pose is halfway from the step at 0 to the first step at 0.1, scale 1 to 2; at
    // 0.1 itself the later of the two steps wins.
    EXPECT_DOUBLE_EQ(jump.motion(0.05).scale, 1.5);
    EXPECT_DOUBLE_EQ(jump.motion(0.1).scale, 3);
}

TEST(CaptionMotionTest, TheSpokenWordAndItsMoment)
{
    const CaptionCue cue = threeWords();
    EXPECT_EQ(cue.activeWordIndex(0.95), std::nullopt);
    EXPECT_EQ(cue.activeWordIndex(1.0), 0);
    EXPECT_EQ(cue.activeWordIndex(1.1995), 1); // within half a millisecond of its start
    // 1.199 is a full millisecond before word 1 starts, outside the tolerance, so word 0 is still
    // active.
    EXPECT_EQ(cue.activeWordIndex(1.199), 0);
    EXPECT_EQ(cue.activeWordIndex(9), 2);
    EXPECT_EQ(CaptionCue().activeWordIndex(1), std::nullopt);
    // Moment 0 begins when the cue appears, at 0.9, while later moments begin at their word's
    // start.
    EXPECT_DOUBLE_EQ(CaptionAnimator::momentStart(0, cue), 0.9);
    EXPECT_DOUBLE_EQ(CaptionAnimator::momentStart(2, cue), 1.5);
}

TEST(CaptionMotionTest, PoseOfAWordOnTheCueTimeline)
{
    const CaptionCue cue = threeWords();
    // Before any word has started every word rests.
    EXPECT_EQ(CaptionAnimator::motion(Animation::pop, Reveal::asSpoken, cue, 0, 0.95), CaptionMotion::settled());
    // Moment 0 counts from the cue's start (0.9), not from word 0's start (1.0).
    EXPECT_NEAR(CaptionAnimator::motion(Animation::pop, Reveal::asSpoken, cue, 0, 1.0).scale, 1.08 - 0.08 / 7, 1e-9);
    // Word 2 is also 0.1 s into moment 0 at 1.0, so with together reveal its drop is the rise
    // curve's value at 0.1.
    EXPECT_NEAR(CaptionAnimator::motion(Animation::rise, Reveal::together, cue, 2, 1.0).drop, 0.45 * (1 - 0.1 / 0.14),
                1e-9);
    // With grow, word 0 rests during moment 2, and word 1 shrinks back from 1.14.
    EXPECT_EQ(CaptionAnimator::motion(Animation::grow, Reveal::asSpoken, cue, 0, 1.55), CaptionMotion::settled());
    // At 1.54 moment 2 is 0.04 s old: word 2 grows through 1.07 on its way to 1.14, while word 1
    // shrinks back through the same 1.07.
    EXPECT_NEAR(CaptionAnimator::motion(Animation::grow, Reveal::asSpoken, cue, 1, 1.54).scale, 1.07, 1e-9);
    EXPECT_NEAR(CaptionAnimator::motion(Animation::grow, Reveal::asSpoken, cue, 2, 1.54).scale, 1.07, 1e-9);
    // With rise and together, every word rises in moment 0 and rests afterwards.
    EXPECT_NEAR(CaptionAnimator::motion(Animation::rise, Reveal::together, cue, 0, 0.96).opacity, 1.0, 1e-9);
    // By 1.19 moment 0 is 0.29 s old, past the 0.14 s the rise takes, so word 1 has landed.
    EXPECT_NEAR(CaptionAnimator::motion(Animation::rise, Reveal::together, cue, 1, 1.19).opacity, 1.0, 1e-9);
    EXPECT_NEAR(CaptionAnimator::motion(Animation::rise, Reveal::together, cue, 1, 1.19).drop, 0, 1e-9);
    // Once word 1 is spoken at 1.25 moment 0 is over, and with together reveal no word has a curve
    // left.
    EXPECT_EQ(CaptionAnimator::motion(Animation::rise, Reveal::together, cue, 2, 1.25), CaptionMotion::settled());
    EXPECT_EQ(CaptionAnimator::motion(Animation::none, Reveal::asSpoken, cue, 1, 1.25), CaptionMotion::settled());
    EXPECT_EQ(CaptionAnimator::motion(Animation::pop, Reveal::asSpoken, CaptionCue(), 0, 1), CaptionMotion::settled());
}

} // namespace
