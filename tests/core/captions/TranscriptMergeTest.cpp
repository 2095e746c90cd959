/*
 * Checks how a new listen is merged into the transcript already stored for a clip. Each case gives
 * the stored transcript, if any, and the one just heard. The test compares the merged words,
 * covered range and gaps, and requires the heard engine and language and word starts that never
 * decrease.
 */
#include "core/captions/TranscriptMerge.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Heard words carry a confidence of 0.9, which sets them apart from fixed words, which have none.
TranscriptWord heardWord(const char* text, double start, double end)
{
    return {QString::fromUtf8(text), start, end, 0.9};
}

// Typed or confirmed by the user: no confidence.
TranscriptWord fixedWord(const char* text, double start, double end)
{
    return {QString::fromUtf8(text), start, end, std::nullopt};
}

// Gaps are set after make so a case can describe a stored transcript that already has stretches
// never listened to.
Transcript transcript(double from, double to, QList<TranscriptWord> words, QList<TranscriptStretch> gaps = {})
{
    Transcript result = Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), from, to, words);
    result.gaps = gaps;
    return result;
}

QStringList texts(const Transcript& transcript)
{
    QStringList result;
    for (const TranscriptWord& word : transcript.words)
        result << word.text;
    return result;
}

struct MergeCase {
    const char* name;
    std::optional<Transcript> stored;
    Transcript heard;
    QStringList words;
    double coveredStart;
    double coveredEnd;
    QList<TranscriptStretch> gaps;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class Merging : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merging, KeepsWhatTheListenDidNotHearAndWhatTheUserFixed)
{
    const MergeCase& c = GetParam();
    const Transcript merged = TranscriptMerge::merged(c.stored, c.heard);
    EXPECT_EQ(texts(merged), c.words);
    EXPECT_EQ(merged.coveredStart, c.coveredStart);
    EXPECT_EQ(merged.coveredEnd, c.coveredEnd);
    EXPECT_EQ(merged.gaps, c.gaps);
    EXPECT_EQ(merged.engine, c.heard.engine);
    EXPECT_EQ(merged.language, c.heard.language);
    for (qsizetype i = 1; i < merged.words.size(); ++i)
        EXPECT_LE(merged.words[i - 1].start, merged.words[i].start);
}

// Stored words inside the heard range give way while earlier ones stay: with 50–110 heard, early
// at 10 survives and late at 55 is replaced. An edge word goes by its midpoint, so outside
// (9.4–10.2, middle 9.8) stays and inside (middle 10.2) goes. Listens 140 to 390 apart leave that
// stretch as a gap, and a listen across it removes the gap. Fixed words stay, and heard words over
// their time are dropped.
INSTANTIATE_TEST_SUITE_P(
    Listens, Merging,
    ::testing::Values(
        MergeCase{"NothingStored", std::nullopt, transcript(0, 8, {heardWord("go", 3.5, 3.8)}), {"go"}, 0, 8, {}},
        MergeCase{"SameStretchAgain",
                  transcript(0, 8, {heardWord("go", 3.5, 3.8), heardWord("four", 3.9, 4.2)}),
                  transcript(0, 8, {heardWord("go", 3.5, 3.8), heardWord("forward", 3.9, 4.3)}),
                  {"go", "forward"}, 0, 8, {}},
        MergeCase{"OverlappingListenKeepsTheWordsBeforeIt",
                  transcript(0, 60, {heardWord("early", 10, 10.5), heardWord("late", 55, 55.5)}),
                  transcript(50, 110, {heardWord("later", 55, 55.6), heardWord("new", 100, 100.4)}),
                  {"early", "later", "new"}, 0, 110, {}},
        MergeCase{"FarApartListensLeaveAGap",
                  transcript(90, 140, {heardWord("first", 100, 100.5)}),
                  transcript(390, 430, {heardWord("second", 400, 400.5)}),
                  {"first", "second"}, 90, 430, {{140, 390}}},
        MergeCase{"AListenBetweenClosesTheGap",
                  transcript(90, 430, {heardWord("first", 100, 100.5), heardWord("second", 400, 400.5)}, {{140, 390}}),
                  transcript(130, 400, {heardWord("middle", 200, 200.5)}),
                  {"first", "middle", "second"}, 90, 430, {}},
        MergeCase{"FixedWordsSurviveAndPushAsideWhatWasHeardOverThem",
                  transcript(0, 8, {fixedWord("Snapkeel", 3.5, 3.9), heardWord("ten", 4.0, 4.2)}),
                  transcript(0, 8, {heardWord("snap", 3.5, 3.7), heardWord("keel", 3.7, 3.9), heardWord("tin", 4.0, 4.2)}),
                  {"Snapkeel", "tin"}, 0, 8, {}},
        MergeCase{"AWordOnTheEdgeGoesWithItsMiddle",
                  transcript(0, 20, {heardWord("outside", 9.4, 10.2), heardWord("inside", 9.8, 10.6)}),
                  transcript(10, 20, {heardWord("heard", 11, 11.5)}),
                  {"outside", "heard"}, 0, 20, {}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

} // namespace
