#include "core/captions/CaptionBuilder.h"

#include <gtest/gtest.h>

namespace {

using Style = CaptionStyle;

TranscriptWord word(const char* text, double start, double end)
{
    return TranscriptWord{QString::fromUtf8(text), start, end, std::nullopt};
}

CaptionMetrics metricsFor(Style::Look look = Style::Look::bold)
{
    Style style;
    style.look = look;
    return CaptionMetrics(style, 1080, 1920);
}

QStringList texts(const QList<CaptionCue>& cues)
{
    QStringList result;
    for (const CaptionCue& cue : cues)
        result.append(cue.text());
    return result;
}

TEST(CaptionBuilderTest, NothingInTheSelectionGivesNoCues)
{
    const CaptionMetrics metrics = metricsFor();
    EXPECT_TRUE(CaptionBuilder::cues(QList<TranscriptWord>{}, 0, 10, 0, metrics, std::nullopt).isEmpty());
    const QList<TranscriptWord> words{word("hello", 1, 1.5)};
    EXPECT_TRUE(CaptionBuilder::cues(words, 5, 10, 0, metrics, std::nullopt).isEmpty());
    EXPECT_TRUE(CaptionBuilder::cues(words, 2, 0, 0, metrics, std::nullopt).isEmpty());
}

TEST(CaptionBuilderTest, TheMidpointDecidesAndTimesAreClampedIntoTheSelection)
{
    struct Case {
        double start, end;
        bool taken;
        double shownStart, shownEnd; // output seconds, offset 100
    };
    const Case cases[] = {
        {9.8, 10.4, true, 100, 100.4},   // midpoint 10.1
        {9.5, 10.4, false, 0, 0},        // midpoint 9.95
        {19.8, 20.1, true, 109.8, 110},  // midpoint 19.95
        {19.9, 20.3, false, 0, 0},       // midpoint 20.1
        {12.0, 11.0, true, 102, 102},    // ends before it starts: end = start
    };
    for (const Case& c : cases) {
        const QList<CaptionCue> cues =
            CaptionBuilder::cues({word("word", c.start, c.end)}, 10, 20, 100, metricsFor(), std::nullopt);
        ASSERT_EQ(cues.size(), c.taken ? 1 : 0) << c.start;
        if (!c.taken)
            continue;
        EXPECT_NEAR(cues[0].words[0].start, c.shownStart, 1e-9) << c.start;
        EXPECT_NEAR(cues[0].words[0].end, c.shownEnd, 1e-9) << c.start;
    }
}

TEST(CaptionBuilderTest, FullCuesAndSentenceEndsCloseCues)
{
    // so, here we go. again: the full stop of "go." is not shown but still ends the sentence.
    const QList<TranscriptWord> words{word("so,", 0.0, 0.3), word("here", 0.3, 0.6), word("we", 0.6, 0.8),
                                      word("go.", 0.8, 1.1), word("again", 1.1, 1.5)};
    const QList<CaptionCue> cues = CaptionBuilder::cues(words, 0, 10, 0, metricsFor(), std::nullopt);
    EXPECT_EQ(texts(cues), (QStringList{"SO HERE WE", "GO", "AGAIN"}));
}

TEST(CaptionBuilderTest, PreparingWordsForTheLook)
{
    struct Case {
        Style::Look look;
        const char* text;
        const char* shown; // nullptr: dropped
    };
    const Case cases[] = {
        {Style::Look::bold, "  hello,;: ", "HELLO"},
        {Style::Look::bold, "what?!", "WHAT?!"},
        {Style::Look::bold, "wait?..", "WAIT?"},
        {Style::Look::bold, "...", nullptr},
        {Style::Look::serif, "...", "..."},
        {Style::Look::subtitle, "end.", "end."},
        {Style::Look::boxed, "Mixed.", "Mixed"},
        {Style::Look::bold, "straße", "STRASSE"},
    };
    for (const Case& c : cases) {
        const QList<CaptionCue> cues =
            CaptionBuilder::cues({word(c.text, 0, 0.5)}, 0, 10, 0, metricsFor(c.look), std::nullopt);
        if (!c.shown) {
            EXPECT_TRUE(cues.isEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(cues.size(), 1) << c.text;
        EXPECT_EQ(cues[0].text(), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST(CaptionBuilderTest, CensoringStarsOrRemovesAndPassesTheSentenceEnd)
{
    const QList<TranscriptWord> words{word("well", 0.0, 0.3), word("shit.", 0.3, 0.6), word("ok", 0.6, 0.9)};
    const CaptionMetrics metrics = metricsFor();

    const CensorRule starred{Style::CensoredText::starred, CensorList()};
    EXPECT_EQ(texts(CaptionBuilder::cues(words, 0, 10, 0, metrics, starred)), (QStringList{"WELL S***", "OK"}));

    // The removed word ended a sentence: "well" ends it now, and "ok" opens a new cue.
    const CensorRule removed{Style::CensoredText::removed, CensorList()};
    EXPECT_EQ(texts(CaptionBuilder::cues(words, 0, 10, 0, metrics, removed)), (QStringList{"WELL", "OK"}));

    // Without censoring the words stand; an already starred word is shown as it is.
    EXPECT_EQ(texts(CaptionBuilder::cues(words, 0, 10, 0, metrics, std::nullopt)), (QStringList{"WELL SHIT", "OK"}));
    const QList<TranscriptWord> starredWords{word("s**t", 0, 0.3), word("happens", 0.3, 0.6)};
    EXPECT_EQ(texts(CaptionBuilder::cues(starredWords, 0, 10, 0, metrics, std::nullopt)),
              (QStringList{"S**T HAPPENS"}));
    EXPECT_EQ(texts(CaptionBuilder::cues(starredWords, 0, 10, 0, metrics, removed)), (QStringList{"HAPPENS"}));
}

TEST(CaptionBuilderTest, TheCharacterLimitSplitsCues)
{
    const CaptionMetrics metrics = metricsFor(); // 16 characters, three words
    ASSERT_EQ(metrics.maxCharactersPerCue, 16);
    const QList<TranscriptWord> words{word("abcde", 0, 0.2), word("fghij", 0.2, 0.4), word("klmno", 0.4, 0.6)};
    EXPECT_EQ(texts(CaptionBuilder::cues(words, 0, 10, 0, metrics, std::nullopt)),
              (QStringList{"ABCDE FGHIJ", "KLMNO"}));

    // A word longer than the limit stands alone, never split.
    const QList<TranscriptWord> longWord{word("a", 0, 0.2), word("incomprehensibilities", 0.2, 0.4),
                                         word("b", 0.4, 0.6)};
    EXPECT_EQ(texts(CaptionBuilder::cues(longWord, 0, 10, 0, metrics, std::nullopt)),
              (QStringList{"A", "INCOMPREHENSIBILITIES", "B"}));
}

TEST(CaptionBuilderTest, TimingLingersAndLetsCloseCuesTakeOver)
{
    const CaptionMetrics metrics = metricsFor();
    // A pause of 1.0 s opens a new cue; the first lingers 0.4 s, the second too.
    const QList<TranscriptWord> paused{word("a", 0.0, 0.5), word("b", 0.6, 1.0), word("c", 2.0, 2.4)};
    QList<CaptionCue> cues = CaptionBuilder::cues(paused, 0, 10, 0, metrics, std::nullopt);
    ASSERT_EQ(cues.size(), 2);
    EXPECT_DOUBLE_EQ(cues[0].start, 0.0);
    EXPECT_NEAR(cues[0].end, 1.4, 1e-9);
    EXPECT_DOUBLE_EQ(cues[1].start, 2.0);
    EXPECT_NEAR(cues[1].end, 2.8, 1e-9);
    // A selection ending at 2.5 cuts the linger.
    cues = CaptionBuilder::cues(paused, 0, 2.5, 0, metrics, std::nullopt);
    ASSERT_EQ(cues.size(), 2);
    EXPECT_NEAR(cues[1].end, 2.5, 1e-9);

    // A full cue ends at 1.5 and the next starts 0.55 s later: it stays until then.
    const QList<TranscriptWord> close{word("a", 0.0, 0.5), word("b", 0.5, 1.0), word("c", 1.0, 1.5),
                                      word("d", 2.05, 2.4)};
    cues = CaptionBuilder::cues(close, 0, 10, 0, metrics, std::nullopt);
    ASSERT_EQ(cues.size(), 2);
    EXPECT_DOUBLE_EQ(cues[0].end, 2.05);

    // The last cue of a ten-second selection never outlasts it.
    cues = CaptionBuilder::cues({word("last", 9.5, 9.9)}, 0, 10, 0, metrics, std::nullopt);
    ASSERT_EQ(cues.size(), 1);
    EXPECT_DOUBLE_EQ(cues[0].end, 10.0);
}

TEST(CaptionBuilderTest, SegmentsAreLaidEndToEnd)
{
    const CaptionMetrics metrics = metricsFor();
    CaptionSegment first{{word("one", 5.5, 6.0), word("two", 7.0, 7.9)}, 5, 8};
    CaptionSegment backwards{{word("lost", 1.0, 1.5)}, 4, 2};
    CaptionSegment second{{word("three", 0.5, 1.0), word("four", 3.5, 3.9)}, 0, 4};
    const QList<CaptionCue> cues = CaptionBuilder::cues({first, backwards, second}, metrics, std::nullopt);
    ASSERT_EQ(texts(cues), (QStringList{"ONE", "TWO", "THREE", "FOUR"}));
    // The first piece covers 0 to 3 s: its last cue stops there, not lingering into the next piece.
    EXPECT_DOUBLE_EQ(cues[0].start, 0.5);
    EXPECT_DOUBLE_EQ(cues[1].end, 3.0);
    EXPECT_DOUBLE_EQ(cues[2].start, 3.5);
    EXPECT_DOUBLE_EQ(cues[3].start, 6.5);
    EXPECT_DOUBLE_EQ(cues[3].end, 7.0);
}

} // namespace
