// The arithmetic of the caption-motion study: which word, which frames.
#include "demo/MotionMeasure.h"

#include <gtest/gtest.h>

namespace {

using Animation = CaptionStyle::Animation;
using Reveal = CaptionStyle::Reveal;

// Builds a cue from a start, an end and its timed words, where each word carries its own text,
// start and end in seconds.
CaptionCue cue(double start, double end, const QList<CaptionCue::Word>& words)
{
    CaptionCue made;
    made.start = start;
    made.end = end;
    made.words = words;
    return made;
}

// Word 1, METERS, starts at 3.05 s, which is the moment the pop measurement below reports.
const CaptionCue twoWords = cue(2.6, 3.4, {{QStringLiteral("TEN"), 2.6, 3.05}, {QStringLiteral("METERS"), 3.05, 3.4}});
const CaptionCue oneWord = cue(2.8, 3.4, {{QStringLiteral("METERS"), 2.8, 3.4}});

CaptionStyle style(Animation animation, Reveal reveal)
{
    CaptionStyle made;
    made.animation = animation;
    made.reveal = reveal;
    return made;
}

TEST(MotionMeasure, TheStudiedWord)
{
    const struct {
        const char* name;
        Animation animation;
        Reveal reveal;
        CaptionCue cue;
        int word;
    } cases[] = {
        {"pop as spoken", Animation::pop, Reveal::asSpoken, twoWords, 1},
        {"pop together", Animation::pop, Reveal::together, twoWords, 1},
        {"grow together", Animation::grow, Reveal::together, twoWords, 1},
        {"rise as spoken", Animation::rise, Reveal::asSpoken, twoWords, 1},
        {"rise together moves the whole cue", Animation::rise, Reveal::together, twoWords, 0},
        {"still", Animation::none, Reveal::asSpoken, twoWords, 1},
        {"one word, pop", Animation::pop, Reveal::asSpoken, oneWord, 0},
        {"one word, grow together", Animation::grow, Reveal::together, oneWord, 0},
    };
    // Two-word cues study word 1, except a rise revealed together, which moves the whole cue and
    // so studies word 0; a one-word cue can only give word 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MotionMeasure::studiedWord(c.animation, c.reveal, c.cue), c.word);
    }
}

TEST(MotionMeasure, OnsetAndPicturedFrames)
{
    const struct {
        const char* name;
        double moment;
        double frameRate;
        double cueEnd;
        long long onset;
        QList<long long> frames;
    } cases[] = {
        {"a fraction raises the frame", 3.05, 30, 4, 92, {93, 94, 96}},
        {"the cue ends between", 3.05, 30, 3.15, 92, {93, 94}},
        {"the cue ends at onset plus one", 3.05, 30, 93.0 / 30, 92, {}},
        {"the cue ends before", 3.05, 30, 3.0, 92, {}},
        {"a moment on a frame stays", 3.0, 30, 4, 90, {91, 92, 94}},
        {"another rate", 2.9, 25, 4, 73, {74, 75, 77}},
        {"a fractional rate", 2.9, 29.97, 4, 87, {88, 89, 91}},
    };
    // The onset is the moment's frame rounded up: 3.05 × 30 = 91.5 gives 92, while 3.0 × 30 = 90
    // stays 90. The pictured frames are onset plus 1, 2 and 4, each kept only while it is before
    // the cue's end: an end of 3.15 s is frame 94.5, so 96 drops, and an end at exactly frame 93
    // drops all three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long onset = MotionMeasure::onsetFrame(c.moment, c.frameRate);
        EXPECT_EQ(onset, c.onset);
        EXPECT_EQ(MotionMeasure::picturedFrames(onset, c.frameRate, c.cueEnd), c.frames);
    }
}

TEST(MotionMeasure, TheCueShowingAtTheStudiedMomentAndItsLine)
{
    // before ends at 2.9 s and after starts at 2.95 s, so between them no cue shows at the studied
    // moment.
    const CaptionCue before = cue(2.0, 2.9, {{QStringLiteral("GO"), 2.0, 2.5}, {QStringLiteral("FORWARD"), 2.5, 2.9}});
    const CaptionCue after = cue(2.95, 3.5, {{QStringLiteral("LATE"), 2.95, 3.5}});
    // A cue ending at the moment is over; the first of overlapping ones counts.
    EXPECT_FALSE(MotionMeasure::cueAt({before, after}).has_value());
    // twoWords and oneWord both cover the moment; twoWords is listed first, so it is the one
    // returned.
    EXPECT_EQ(MotionMeasure::cueAt({before, twoWords, oneWord}), twoWords);

    const auto pop = MotionMeasure::measure({before, twoWords}, style(Animation::pop, Reveal::asSpoken), 30);
    ASSERT_TRUE(pop.has_value());
    EXPECT_EQ(pop->word, 1);
    EXPECT_DOUBLE_EQ(pop->moment, 3.05);
    // The line gives the rate to two decimals, the cue's words in quotes, the word index, the
    // word's start and the frames joined by commas.
    EXPECT_EQ(MotionMeasure::line(QStringLiteral("pop-bold"), 30, *pop),
              QStringLiteral("[demo] motion: pop-bold fps 30.00 “TEN METERS” word 1 began 3.05 frames 93,94,96"));

    // The whole cue rises from its start; at 2.6 s the frames are long shown.
    const auto rise = MotionMeasure::measure({twoWords}, style(Animation::rise, Reveal::together), 30);
    ASSERT_TRUE(rise.has_value());
    EXPECT_EQ(rise->word, 0);
    // 2.6 × 30 = 78 exactly, so the onset stays 78 and the frames are 79, 80 and 82.
    EXPECT_EQ(rise->onset, 78);
    EXPECT_EQ(MotionMeasure::line(QStringLiteral("rise-typewriter-together"), 30, *rise),
              QStringLiteral("[demo] motion: rise-typewriter-together fps 30.00 “TEN METERS” word 0 began 2.60 frames 79,80,82"));

    const CaptionCue shortCue = cue(2.8, 2.93, {{QStringLiteral("A"), 2.8, 2.9}, {QStringLiteral("B"), 2.9, 2.93}});
    // Word B starts at 2.9 s, giving onset 87. Frames 88, 89 and 91 all fall at or after the cue's
    // end of 2.93 × 30 = 87.9, so none is pictured and the line ends with an empty frame list.
    const auto none = MotionMeasure::measure({shortCue}, style(Animation::grow, Reveal::asSpoken), 30);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->frames.isEmpty());
    EXPECT_TRUE(MotionMeasure::line(QStringLiteral("grow-impact"), 30, *none).endsWith(QStringLiteral(" began 2.90 frames ")));

    // With no cues at all there is nothing to measure.
    EXPECT_FALSE(MotionMeasure::measure({}, style(Animation::pop, Reveal::asSpoken), 30).has_value());
}

} // namespace
