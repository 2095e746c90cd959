/*
 * Pairs caption words with timing-reference words and moves the caption times onto the reference
 * times. key normalises each word's text for comparison. matches finds the longest ordered pairing
 * with a longest-common-subsequence table. refine calls matches, shifts every word by lead, adopts
 * the reference end and sometimes the start for each paired word, then orders the starts and
 * clamps the ends.
 */
#include "core/captions/TimingRefiner.h"

#include "core/captions/TextCharacters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TimingRefiner {

QString key(const QString& text)
{
    QList<char32_t> kept;
    // Example: "Don't!" gives the key "dont".
    for (const uint c : text.toLower().toUcs4()) {
        if (TextCharacters::isLetterMarkOrDigit(c))
            kept.append(c);
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

QMap<qsizetype, qsizetype> matches(const QList<TranscriptWord>& words, const QList<TranscriptWord>& reference)
{
    QMap<qsizetype, qsizetype> pairs;
    if (words.isEmpty() || reference.isEmpty())
        return pairs;

    QStringList wordKeys;
    for (const TranscriptWord& word : words)
        wordKeys.append(key(word.text));
    QStringList referenceKeys;
    for (const TranscriptWord& word : reference)
        referenceKeys.append(key(word.text));

    // A pair needs equal, non-empty keys and starts no more than searchWindow seconds apart.
    const auto pair = [&](qsizetype i, qsizetype j) {
        return !wordKeys[i].isEmpty() && wordKeys[i] == referenceKeys[j]
               && std::abs(words[i].start - reference[j].start) <= searchWindow;
    };

    // Longest common subsequence over the pairing rule.
    const qsizetype n = words.size();
    const qsizetype m = reference.size();
    const qsizetype columns = m + 1;
    // cell(i, j) holds the most pairs between the caption words from i on and the reference words
    // from j on. The extra last row and column stay 0 as the base case.
    std::vector<int32_t> table(static_cast<size_t>((n + 1) * columns), 0);
    const auto cell = [&](qsizetype i, qsizetype j) -> int32_t& { return table[static_cast<size_t>(i * columns + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            if (pair(i, j))
                cell(i, j) = cell(i + 1, j + 1) + 1;
            else
                cell(i, j) = std::max(cell(i + 1, j), cell(i, j + 1));
        }
    }

    qsizetype i = 0;
    qsizetype j = 0;
    // Walks forward, taking a pair only when it lies on a longest path. Otherwise it skips
    // whichever side keeps more pairs ahead; on a tie it skips the caption word. Both indices only
    // increase, so the pairs stay in order.
    while (i < n && j < m) {
        if (pair(i, j) && cell(i, j) == cell(i + 1, j + 1) + 1) {
            pairs.insert(i, j);
            ++i;
            ++j;
        } else if (cell(i + 1, j) < cell(i, j + 1)) {
            ++j;
        } else {
            ++i;
        }
    }
    return pairs;
}

QList<TranscriptWord> refine(const QList<TranscriptWord>& words, const QList<TranscriptWord>& reference)
{
    const QMap<qsizetype, qsizetype> pairs = matches(words, reference);
    QList<TranscriptWord> result = words;
    for (qsizetype i = 0; i < result.size(); ++i) {
        TranscriptWord& word = result[i];
        const double ownStart = word.start;
        // Every word is delayed by lead first. The agreement test below still uses the unshifted
        // start.
        word.start = ownStart + lead;
        word.end = word.end + lead;
        const auto paired = pairs.constFind(i);
        if (paired != pairs.cend()) {
            const TranscriptWord& r = reference[*paired];
            // A paired word always takes the reference end. It takes the reference start only when
            // that start lies from 0.1 s before to 0.25 s after its own. Example: own start 2.00
            // with reference 2.20 gives 2.20; with reference 1.80 it keeps 2.09.
            word.end = r.end;
            const double difference = r.start - ownStart;
            if (difference >= agreementBefore && difference <= agreementAfter)
                word.start = r.start;
        }
    }

    for (qsizetype i = 0; i < result.size(); ++i) {
        if (i == 0) {
            if (result[i].start < 0)
                result[i].start = 0;
        } else {
            // Starts become non-decreasing and never negative.
            result[i].start = std::max(result[i].start, result[i - 1].start);
            result[i].start = std::max(result[i].start, 0.0);
        }
    }
    for (qsizetype i = 0; i < result.size(); ++i) {
        TranscriptWord& word = result[i];
        // Each end is at least its own start and at most the next word's start, unless that start
        // is earlier than its own. Example: start 1.0, end 1.6 and next start 1.4 give end 1.4.
        word.end = std::max(word.end, word.start);
        if (i + 1 < result.size())
            word.end = std::min(word.end, std::max(word.start, result[i + 1].start));
    }
    return result;
}

} // namespace TimingRefiner
