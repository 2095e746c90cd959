/*
 * Checks the mute spans built around swear words, how they are cut to a stretch of the clip and
 * laid end to end across segments, how spans merge and how swear words are counted. CensorFilter
 * then turns the spans into one volume statement for an audio filter graph.
 */
#include "core/captions/CensorFilter.h"
#include "core/captions/Censoring.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TranscriptWord word(const char* text, double start, double end)
{
    return TranscriptWord{QString::fromUtf8(text), start, end, std::nullopt};
}

// The size is asserted first so that indexing never runs past the shorter list.
void expectSpans(const QList<CensorSpan>& actual, const QList<CensorSpan>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9) << "span " << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9) << "span " << i;
    }
}

struct SpanCase {
    const char* name;
    QList<TranscriptWord> words;
    QList<CensorSpan> spans;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class MuteSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(MuteSpans, FollowTheWordsAndTheirNeighbours)
{
    expectSpans(Censoring::spans(GetParam().words, CensorList()), GetParam().spans);
}

// A lone word gets 0.08 s before it and ends at 1.40; a close earlier word holds the start to
// 0.95, an overlapping one to the word's own start, and a clean word after it cuts the end to
// 1.33.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, MuteSpans,
    ::testing::Values(
        SpanCase{"lone", {word("shit", 1.0, 1.2)}, {{0.92, 1.40}}},
        SpanCase{"afterPause", {word("so", 0.2, 0.5), word("shit", 1.0, 1.2)}, {{0.85, 1.40}}},
        SpanCase{"closeAfterWord", {word("so", 0.2, 0.98), word("shit", 1.0, 1.2)}, {{0.95, 1.40}}},
        SpanCase{"overlappingWord", {word("so", 0.2, 1.05), word("shit", 1.0, 1.2)}, {{1.0, 1.40}}},
        SpanCase{"cleanWordAfter", {word("shit", 1.0, 1.2), word("then", 1.3, 1.6)}, {{0.92, 1.33}}},
        SpanCase{"twoMerged", {word("shit", 1.0, 1.2), word("fuck", 1.25, 1.5)}, {{0.92, 1.65}}},
        SpanCase{"atTheStart", {word("shit", 0.05, 0.4)}, {{0.0, 0.52}}},
        SpanCase{"alreadyStarred", {word("f**k", 2.0, 2.5)}, {{1.92, 2.62}}},
        SpanCase{"clean", {word("hello", 1.0, 1.2), word("there", 1.3, 1.5)}, {}},
        // A long word keeps its own end plus the tail.
        SpanCase{"longWord", {word("bastard", 1.0, 2.0)}, {{0.92, 2.12}}}));

TEST(CensoringTest, CutsSpansToAStretch)
{
    const QList<TranscriptWord> words{word("shit", 1.0, 1.2)};
    // Cut to 1.0–5.0, the span 0.92–1.40 becomes 1.0–1.40, then moves so the stretch starts at the
    // offset: 0–0.40, or 2–2.40 with offset 2.
    expectSpans(Censoring::spans(words, 1.0, 5.0, 0, CensorList()), {{0.0, 0.40}});
    expectSpans(Censoring::spans(words, 1.0, 5.0, 2, CensorList()), {{2.0, 2.40}});
    expectSpans(Censoring::spans(words, 1.5, 5.0, 0, CensorList()), {});
    expectSpans(Censoring::spans(words, 0.0, 1.1, 0, CensorList()), {{0.92, 1.1}});
    expectSpans(Censoring::spans(words, 3.0, 2.0, 0, CensorList()), {});
}

TEST(CensoringTest, SequenceSpansMeetAcrossSegmentsAndMerge)
{
    const CaptionSegment first{{word("hello", 0.5, 1.0), word("shit", 3.7, 3.95)}, 0.0, 4.0};
    const CaptionSegment second{{word("fuck", 10.0, 10.2), word("off", 10.6, 10.9)}, 10.0, 14.0};
    // First: 3.55..4.10 (after a pause) cut at 4.0; second: 9.92..10.40 cut from 10.0 and moved
    // by 4: 4.0..4.40. They meet at 4.0 and merge.
    expectSpans(Censoring::spans(QList<CaptionSegment>{first, second}, CensorList()), {{3.55, 4.40}});

    // A reversed segment adds no length and no spans.
    const CaptionSegment reversed{{word("shit", 1.0, 1.2)}, 5.0, 1.0};
    // The reversed segment contributes nothing, so the second segment starts at 0 and its cut span
    // lies at 0–0.40.
    expectSpans(Censoring::spans(QList<CaptionSegment>{reversed, second}, CensorList()), {{0.0, 0.40}});
}

TEST(CensoringTest, MergingKeepsTouchingSpansTogether)
{
    // Spans are sorted first; {2, 2.5} touches {1, 2} and joins it, and {3.5, 3.6} lies inside {3,
    // 4}.
    expectSpans(Censoring::merged({{3, 4}, {1, 2}, {2, 2.5}, {3.5, 3.6}, {5, 6}}), {{1, 2.5}, {3, 4}, {5, 6}});
}

TEST(CensoringTest, CountsSwearWordsByTheirMidpoint)
{
    const QList<TranscriptWord> words{word("shit", 1.0, 2.0), word("hello", 2.0, 3.0), word("fuck", 3.0, 4.0),
                                      word("piss", 5.0, 6.0)};
    // Midpoints at exactly 1.5 and 3.5 count, so both ends of the range are included; moving the
    // bounds inward by 0.0001 drops both words.
    EXPECT_EQ(Censoring::count(words, 1.5, 3.5, CensorList()), 2);
    EXPECT_EQ(Censoring::count(words, 1.5001, 3.4999, CensorList()), 0);
    EXPECT_EQ(Censoring::count(words, 0, 10, CensorList({}, {QStringLiteral("piss")})), 2);
}

TEST(CensorFilterTest, WritesOneVolumeStatement)
{
    EXPECT_TRUE(CensorFilter::chain({}, QStringLiteral("a"), QStringLiteral("b")).isEmpty());
    // Samples are grouped 256 to a frame so the volume is evaluated once per frame; the span is
    // widened by the 0.02 s ramp, to 1.480 and 2.020.
    EXPECT_EQ(CensorFilter::chain({{1.5, 2.0}}, QStringLiteral("cata"), QStringLiteral("outa")),
              QStringList{QStringLiteral("[cata]asetnsamples=n=256:p=0,volume=volume='max(0,1-("
                                         "clip((t-1.480)/0.020,0,1)*clip((2.020-t)/0.020,0,1)))':eval=frame[outa]")});
    // Each span adds a rising ramp times a falling ramp, and the volume is one minus their sum,
    // floored at zero; ends are printed with three decimals, 1.23456 + 0.02 giving 1.255.
    EXPECT_EQ(CensorFilter::volumeExpression({{0, 1.23456}, {3, 4}}, 0.02),
              QStringLiteral("max(0,1-(clip((t--0.020)/0.020,0,1)*clip((1.255-t)/0.020,0,1)"
                             "+clip((t-2.980)/0.020,0,1)*clip((4.020-t)/0.020,0,1)))"));
}

TEST(CensorFilterTest, NumbersIgnoreTheUsersLocale)
{
    const QLocale previous;
    // The default locale is restored before any check runs, so a failing check cannot leave German
    // formatting behind for later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString expression = CensorFilter::volumeExpression({{1.5, 2.25}}, 0.02);
    QLocale::setDefault(previous);
    EXPECT_TRUE(expression.contains(QStringLiteral("1.480"))) << expression.toStdString();
    EXPECT_FALSE(expression.contains(QLatin1Char(',') + QStringLiteral("480")));
}

} // namespace
