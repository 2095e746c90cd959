/*
 * Checks, through worked examples, how timed recogniser fragments become words and how those
 * words' times are then corrected against a reference list. Each parameterised suite feeds a table
 * of named cases through one call (TranscriptAssembler::words, TimingRefiner::matches or
 * TimingRefiner::refine) and compares the result. One plain test pins down TimingRefiner::key, the
 * normalised text that pairing compares. The helpers run and word build fragments and words from
 * UTF-8 literals, and expectWords compares word lists field by field.
 */
#include "core/captions/TimingRefiner.h"
#include "core/captions/TranscriptAssembler.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Words = QList<TranscriptWord>;
using Fragments = QList<TimedFragment>;

// Builds a fragment from a UTF-8 literal so cases can hold accented letters and emoji; the
// confidence is absent unless given.
TimedFragment run(const char* text, double start, double end, std::optional<double> confidence = std::nullopt)
{
    return TimedFragment{QString::fromUtf8(text), start, end, confidence};
}

TranscriptWord word(const char* text, double start, double end, std::optional<double> confidence = std::nullopt)
{
    return TranscriptWord{QString::fromUtf8(text), start, end, confidence};
}

// Compares sizes first and stops on a mismatch, so indexing expected below stays in range; times
// and confidences match to within 1e-9 because the shared times are fractions such as 3/7.
void expectWords(const Words& actual, const Words& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].text.toStdString(), expected[i].text.toStdString());
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9);
        // Presence must agree on its own, so a confidence of zero never passes for a missing one.
        EXPECT_EQ(actual[i].confidence.has_value(), expected[i].confidence.has_value());
        if (actual[i].confidence && expected[i].confidence) {
            EXPECT_NEAR(*actual[i].confidence, *expected[i].confidence, 1e-9);
        }
    }
}

struct AssemblyCase {
    const char* name;
    Fragments fragments;
    double offset;
    Words expected;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }

class Assembly : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(Assembly, Words)
{
    const AssemblyCase& c = GetParam();
    expectWords(TranscriptAssembler::words(c.fragments, c.offset), c.expected);
}

// A run's time is shared by characters, spaces excluded: "New York" over 1.0–2.0 has 3 + 4 = 7, so
// New ends at 1.0 + 3/7, and "yes , no" has 3 + 1 + 2 = 6, so no starts at 4/6. Joined halves with
// 0.9 and 0.5 give 0.5, and absent with 0.4 gives 0.4. A reversed span pins every word at its
// start, and the offset is added to both times.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Assembly,
    ::testing::Values(
        AssemblyCase{"Nothing", {}, 0, {}},
        AssemblyCase{"CommaHangsOnTheWordBefore",
                     {run("Hello", 0.5, 1.0, 0.8), run(",", 1.0, 1.1), run(" ", 1.1, 1.1), run("world", 1.2, 1.6)},
                     0,
                     {word("Hello,", 0.5, 1.0, 0.8), word("world", 1.2, 1.6)}},
        AssemblyCase{"OneRunSharedByLength", {run("New York", 1.0, 2.0)}, 0,
                     {word("New", 1.0, 1.0 + 3.0 / 7.0), word("York", 1.0 + 3.0 / 7.0, 2.0)}},
        AssemblyCase{"HalvesOfOneWordJoin", {run("care", 1.0, 1.3, 0.9), run("ful", 1.3, 1.6, 0.5)}, 0,
                     {word("careful", 1.0, 1.6, 0.5)}},
        AssemblyCase{"ASpaceBetweenHalvesSeparates",
                     {run("care", 1.0, 1.3, 0.9), run(" ", 1.3, 1.3), run("ful", 1.3, 1.6, 0.5)},
                     0,
                     {word("care", 1.0, 1.3, 0.9), word("ful", 1.3, 1.6, 0.5)}},
        AssemblyCase{"AnEmptyRunKeepsJoining", {run("care", 1.0, 1.3), run("", 1.3, 1.3), run("ful", 1.3, 1.6)}, 0,
                     {word("careful", 1.0, 1.6)}},
        AssemblyCase{"LeadingSpaceStopsJoining", {run("care", 1.0, 1.3), run(" ful", 1.3, 1.6)}, 0,
                     {word("care", 1.0, 1.3), word("ful", 1.3, 1.6)}},
        AssemblyCase{"JoiningWithoutConfidenceKeepsTheWords", {run("care", 1.0, 1.3), run("ful", 1.3, 1.6, 0.4)}, 0,
                     {word("careful", 1.0, 1.6, 0.4)}},
        AssemblyCase{"FullStopsBeforeAnyWordAreDropped", {run("...", 0.0, 0.3), run(" Hi", 0.3, 0.6)}, 0,
                     {word("Hi", 0.3, 0.6)}},
        AssemblyCase{"FullStopsAfterAWordAreAppended", {run("Hi", 0.3, 0.6), run("...", 0.6, 0.9)}, 0,
                     {word("Hi...", 0.3, 0.6)}},
        AssemblyCase{"PunctuationInsideARunTakesTime", {run("yes , no", 0.0, 1.0)}, 0,
                     // The comma takes its share of the time but hangs on "yes", whose times stay.
                     {word("yes,", 0.0, 0.5), word("no", 4.0 / 6.0, 1.0)}},
        AssemblyCase{"NegativeSpanGivesZeroLengths", {run("a bb", 2.0, 1.0)}, 0, {word("a", 2.0, 2.0), word("bb", 2.0, 2.0)}},
        AssemblyCase{"OffsetIsAdded", {run("go", 0.5, 0.7), run(" ", 0.7, 0.7), run("on", 0.8, 1.0)}, 10,
                     {word("go", 10.5, 10.7), word("on", 10.8, 11.0)}},
        AssemblyCase{"CharactersNotCodeUnits", {run("né 🙂 ab", 0.0, 5.0)}, 0,
                     // né and ab are two characters each, the emoji one: a symbol, hung on né.
                     {word("né🙂", 0.0, 2.0), word("ab", 3.0, 5.0)}}),
    [](const ::testing::TestParamInfo<AssemblyCase>& info) { return info.param.name; });

// A key lower-cases the text and keeps only letters, marks and digits, so spaces, quotes and the
// comma vanish and a lone dash gives an empty key.
TEST(TimingRefiner, KeysKeepLettersMarksAndDigitsInLowerCase)
{
    EXPECT_EQ(TimingRefiner::key(QStringLiteral("Hello,")), QStringLiteral("hello"));
    EXPECT_EQ(TimingRefiner::key(QStringLiteral("“Don't!”")), QStringLiteral("dont"));
    EXPECT_EQ(TimingRefiner::key(QStringLiteral("Straße 42")), QStringLiteral("straße42"));
    EXPECT_EQ(TimingRefiner::key(QStringLiteral("—")), QString());
}

// expected maps the index of a heard word to the index of the reference word it pairs with.
struct PairCase {
    const char* name;
    Words words;
    Words reference;
    QMap<qsizetype, qsizetype> expected;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class Pairing : public ::testing::TestWithParam<PairCase> {};

TEST_P(Pairing, Matches)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(TimingRefiner::matches(c.words, c.reference), c.expected);
}

// Words pair when their keys agree and their starts lie no more than a second apart: 1.0 against
// 1.9 or 2.0 pairs, against 2.01 it does not. Empty keys never pair. Pairs keep both lists in
// order, so crossed words give one pair, and the longest chain wins: the, cat and down pair with
// reference 0, 2 and 3 while sat and a stay single.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Pairing,
    ::testing::Values(
        PairCase{"EmptyReference", {word("a", 0, 1)}, {}, {}},
        PairCase{"SameWordOtherCaseWithAFullStop", {word("Hello.", 1.0, 1.5)}, {word("hello", 1.9, 2.2)}, {{0, 0}}},
        PairCase{"MoreThanASecondApartNeverPairs", {word("hello", 1.0, 1.5)}, {word("hello", 2.01, 2.2)}, {}},
        PairCase{"ExactlyASecondApartPairs", {word("hello", 1.0, 1.5)}, {word("hello", 2.0, 2.2)}, {{0, 0}}},
        PairCase{"PunctuationOnlyNeverPairs", {word("—", 1.0, 1.5)}, {word("—", 1.0, 1.5)}, {}},
        PairCase{"CrossedWordsPairOnce", {word("A", 1.0, 1.2), word("B", 1.2, 1.4)},
                 {word("B", 1.0, 1.2), word("A", 1.2, 1.4)}, {{1, 0}}},
        PairCase{"LongestChain",
                 {word("the", 0, 0.2), word("cat", 0.2, 0.5), word("sat", 0.5, 0.8), word("down", 0.8, 1.0)},
                 {word("the", 0.05, 0.2), word("a", 0.2, 0.3), word("cat", 0.3, 0.5), word("down", 0.85, 1.1)},
                 {{0, 0}, {1, 2}, {3, 3}}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

// Heard words, the reference to refine them against, and the words expected back.
struct RefineCase {
    const char* name;
    Words words;
    Words reference;
    Words expected;
};

void PrintTo(const RefineCase& c, std::ostream* os) { *os << c.name; }

class Refinement : public ::testing::TestWithParam<RefineCase> {};

TEST_P(Refinement, Times)
{
    const RefineCase& c = GetParam();
    expectWords(TimingRefiner::refine(c.words, c.reference), c.expected);
}

// Unpaired words move 0.09 s later (1.0–1.2 becomes 1.09–1.29). A paired word takes the reference
// times unless the reference start is too late, as 1.3 against 1.0 is; then it keeps its own
// shifted start. Ends below the start are raised to it, a negative first start becomes zero, and
// an end is cut at the next word's start.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Refinement,
    ::testing::Values(
        RefineCase{"NoReferenceDelaysEveryWord", {word("a", 1.0, 1.2, 0.9), word("b", 1.3, 1.5)}, {},
                   {word("a", 1.09, 1.29, 0.9), word("b", 1.39, 1.59)}},
        RefineCase{"PairedWordTakesTheReferenceTimes", {word("hello", 1.0, 1.4)}, {word("Hello", 1.1, 1.35)},
                   {word("hello", 1.1, 1.35)}},
        RefineCase{"ReferenceTooLateKeepsTheLeadButTakesTheEnd", {word("hello", 1.0, 1.4)}, {word("hello", 1.3, 1.05)},
                   // start 1.09, end 1.05 raised to the start.
                   {word("hello", 1.09, 1.09)}},
        RefineCase{"ReferenceAtTheEdgeOfAgreement", {word("a", 1.0, 1.2), word("b", 2.0, 2.2)},
                   {word("a", 0.9, 1.15), word("b", 2.25, 2.4)}, {word("a", 0.9, 1.15), word("b", 2.25, 2.4)}},
        RefineCase{"NegativeFirstStartBecomesZero", {word("a", -0.5, -0.2)}, {word("a", -0.45, -0.1)},
                   {word("a", 0, 0)}},
        RefineCase{"StartsNeverGoBackAndEndsStopAtTheNextStart",
                   {word("one", 1.0, 1.5), word("two", 1.2, 1.9)},
                   {word("one", 1.2, 1.8)},
                   // one takes 1.2–1.8; two starts 1.29 and one's end is cut to it.
                   {word("one", 1.2, 1.29), word("two", 1.29, 1.99)}}),
    [](const ::testing::TestParamInfo<RefineCase>& info) { return info.param.name; });

} // namespace
