/*
 * Exercises the caption-editing helpers with worked cases: breaking words into lines, replacing a
 * range of words with retyped text, confirming a range, and listing the doubtful words in it.
 * Ranges are half-open index pairs, so {1, 3} covers the second and third words, and a range that
 * falls outside the list must leave everything as it was.
 */
#include "core/captions/TranscriptEditing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using TranscriptEditing::WordRange;
using Words = QList<TranscriptWord>;

TranscriptWord word(const char* text, double start, double end, std::optional<double> confidence = std::nullopt)
{
    return TranscriptWord{QString::fromUtf8(text), start, end, confidence};
}

// Words of one letter each, 0.3 s long, 0.1 s apart.
Words evenWords(int count)
{
    Words words;
    for (int i = 0; i < count; ++i)
        words.append(TranscriptWord{QString(QChar('a' + i)), i * 0.4, i * 0.4 + 0.3, std::nullopt});
    return words;
}

// expected lists the half-open word range of each line in order.
struct LinesCase {
    const char* name;
    Words words;
    qsizetype maxWords;
    QList<WordRange> expected;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, Break)
{
    const LinesCase& c = GetParam();
    EXPECT_EQ(TranscriptEditing::lines(c.words, c.maxWords, 0.7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Lines,
    ::testing::Values(
        LinesCase{"NoWords", {}, 8, {}},
        LinesCase{"TenPlainWords", evenWords(10), 8, {{0, 8}, {8, 10}}},
        LinesCase{"OneWord", evenWords(1), 8, {{0, 1}}},
        LinesCase{"OneWordPerLine", evenWords(3), 1, {{0, 1}, {1, 2}, {2, 3}}},
        LinesCase{"QuestionEndsALineOfOne", {word("Why?", 0, 0.3), word("because", 0.4, 0.7)}, 8, {{0, 1}, {1, 2}}},
        LinesCase{"FullStopAndExclamation",
                  {word("Go.", 0, 0.3), word("Now!", 0.4, 0.7), word("ok", 0.8, 1.0)},
                  8,
                  {{0, 1}, {1, 2}, {2, 3}}},
        LinesCase{"CommaKeepsTheLine", {word("well,", 0, 0.3), word("yes", 0.4, 0.7)}, 8, {{0, 2}}},
        LinesCase{"PauseOfExactlyTheGapKeeps", {word("a", 0, 1.0), word("b", 1.7, 2.0)}, 8, {{0, 2}}},
        LinesCase{"LongerPauseBreaks", {word("a", 0, 1.0), word("b", 1.71, 2.0)}, 8, {{0, 1}, {1, 2}}},
        LinesCase{"EmptyTextNeverEndsASentence", {word("", 0, 0.3), word("b", 0.4, 0.7)}, 8, {{0, 2}}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

TEST(TranscriptEditing, RetypingAsManyWordsKeepsTheirTimesAndClearsConfidence)
{
    const Words words{word("I", 0, 0.2, 0.9), word("scream", 0.2, 0.6, 0.4), word("for", 0.6, 0.8, 0.5),
                      word("ice", 0.8, 1.0, 0.3), word("cream", 1.0, 1.4, 0.95)};
    // Any run of whitespace, a tab included, separates the retyped words, so three words replace
    // three and each takes over one slot's times; even the unchanged "scream" loses its
    // confidence, while words outside the range keep theirs.
    const Words result = TranscriptEditing::replacing(words, {1, 4}, QStringLiteral("  scream  four\tnice "));
    EXPECT_EQ(result, (Words{word("I", 0, 0.2, 0.9), word("scream", 0.2, 0.6), word("four", 0.6, 0.8),
                             word("nice", 0.8, 1.0), word("cream", 1.0, 1.4, 0.95)}));
}

TEST(TranscriptEditing, RetypingAnotherNumberSharesTheTimeByLength)
{
    const Words words{word("x", 0.5, 0.9, 0.8), word("ab", 1.0, 1.4, 0.5), word("cd", 1.5, 2.0, 0.2),
                      word("y", 2.1, 2.3, 0.6)};
    // Two words become three, so the span from the first start, 1.0, to the last end, 2.0, is
    // shared by character count, and the 0.1 s pause between the old words is absorbed.
    const Words result = TranscriptEditing::replacing(words, {1, 3}, QStringLiteral("a bb ccc"));
    ASSERT_EQ(result.size(), 5);
    EXPECT_EQ(result[0], words[0]);
    EXPECT_EQ(result[4], words[3]);
    // Weights 2, 3 and 4 of 9 over 1.0 … 2.0.
    const double expected[][2] = {{1.0, 1.0 + 2.0 / 9}, {1.0 + 2.0 / 9, 1.0 + 5.0 / 9}, {1.0 + 5.0 / 9, 2.0}};
    const char* texts[] = {"a", "bb", "ccc"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(result[1 + k].text.toStdString(), texts[k]);
        EXPECT_NEAR(result[1 + k].start, expected[k][0], 1e-4);
        EXPECT_NEAR(result[1 + k].end, expected[k][1], 1e-4);
        EXPECT_FALSE(result[1 + k].confidence.has_value());
    }
}

TEST(TranscriptEditing, RetypingNothingRemovesTheWords)
{
    const Words words = evenWords(4);
    // Empty and whitespace-only text both delete the range, leaving words 0 and 3.
    for (const QString& text : {QString(), QStringLiteral(" \n\t ")})
        EXPECT_EQ(TranscriptEditing::replacing(words, {1, 3}, text), (Words{words[0], words[3]}));
}

TEST(TranscriptEditing, RangesOutsideTheWordsChangeNothing)
{
    Words words = evenWords(3);
    words[1].confidence = 0.2;
    // Covers a range past the end, an empty one, a negative start and a reversed one.
    for (const WordRange range : {WordRange{2, 4}, WordRange{1, 1}, WordRange{-1, 1}, WordRange{2, 1}}) {
        EXPECT_EQ(TranscriptEditing::replacing(words, range, QStringLiteral("new text")), words);
        EXPECT_EQ(TranscriptEditing::confirming(words, range), words);
    }
    EXPECT_TRUE(TranscriptEditing::doubtful(words, {2, 4}).isEmpty());
    EXPECT_TRUE(TranscriptEditing::doubtful(words, {-1, 2}).isEmpty());
}

TEST(TranscriptEditing, ConfirmingEmptiesTheDoubtfulList)
{
    const Words words{word("we", 0, 0.2, 0.3), word("were", 0.2, 0.5, 0.95), word("there.", 0.5, 0.9, 0.1),
                      word("yes", 1.0, 1.2, 0.2)};
    // Only confidences below 0.7 count, so "were" at 0.95 is left out and the full stop is trimmed
    // from "there."; "yes" lies outside the range.
    EXPECT_EQ(TranscriptEditing::doubtful(words, {0, 3}), (QStringList{QStringLiteral("we"), QStringLiteral("there")}));
    const Words confirmed = TranscriptEditing::confirming(words, {0, 3});
    EXPECT_TRUE(TranscriptEditing::doubtful(confirmed, {0, 3}).isEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(confirmed[i].confidence.has_value());
        EXPECT_EQ(confirmed[i].text, words[i].text);
        EXPECT_EQ(confirmed[i].start, words[i].start);
    }
    EXPECT_EQ(confirmed[3], words[3]);
}

TEST(TranscriptEditing, DoubtfulWordsAreTrimmedOfPunctuationOnly)
{
    const Words words{word("—", 0, 0.1, 0.1),       word("“”", 0.1, 0.2, 0.1),  word("(maybe).", 0.2, 0.4, 0.5),
                      word("$5", 0.4, 0.6, 0.3),      word("sure", 0.6, 0.8, 0.7), word("maybe", 0.8, 1.0, 0.2),
                      word("maybe", 1.0, 1.2, 0.2)};
    // Punctuation-only words are dropped, brackets and the full stop are trimmed from "(maybe).",
    // the dollar sign stays, "sure" at exactly 0.7 is not doubtful, and a repeated word is listed
    // each time.
    EXPECT_EQ(TranscriptEditing::doubtful(words, {0, 7}),
              (QStringList{QStringLiteral("maybe"), QStringLiteral("$5"), QStringLiteral("maybe"),
                           QStringLiteral("maybe")}));
}

} // namespace
