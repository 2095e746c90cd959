/*
 * Joins a fresh listen onto the stored transcript. Words are chosen by where their middle falls
 * and whether they carry a confidence, then the covered span and its gaps are rebuilt from both
 * transcripts' listened stretches.
 */
#include "core/captions/TranscriptMerge.h"

#include <algorithm>

namespace {

// Strict comparisons: two words that only touch, one ending where the other starts, do not
// overlap.
bool overlaps(const TranscriptWord& a, const TranscriptWord& b) { return a.start < b.end && b.start < a.end; }

// Sorted, with overlapping or touching stretches joined.
QList<TranscriptStretch> joined(QList<TranscriptStretch> stretches)
{
    // Stable sort by start, then any stretch starting at or before the last one's end is absorbed.
    // Example: 0–5, 3–8, 10–12 give 0–8 and 10–12.
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const TranscriptStretch& a, const TranscriptStretch& b) { return a.start < b.start; });
    QList<TranscriptStretch> result;
    for (const TranscriptStretch& stretch : stretches) {
        if (!result.isEmpty() && stretch.start <= result.last().end)
            result.last().end = std::max(result.last().end, stretch.end);
        else
            result.append(stretch);
    }
    return result;
}

} // namespace

namespace TranscriptMerge {

Transcript merged(const std::optional<Transcript>& stored, const Transcript& heard)
{
    if (!stored)
        return heard;
    const double from = heard.coveredStart;
    const double to = heard.coveredEnd;

    QList<TranscriptWord> fixed;
    QList<TranscriptWord> words;
    for (const TranscriptWord& word : stored->words) {
        const double middle = (word.start + word.end) / 2;
        // A middle lying exactly on an edge counts as inside. Stored words inside the heard
        // stretch are dropped unless they have no confidence.
        if (middle < from || middle > to)
            words.append(word);
        else if (!word.confidence)
            fixed.append(word);
    }
    for (const TranscriptWord& word : heard.words) {
        const bool pushedAside
            = std::any_of(fixed.cbegin(), fixed.cend(), [&word](const TranscriptWord& kept) { return overlaps(word, kept); });
        if (!pushedAside)
            words.append(word);
    }
    // The fixed words are added last, and the stable sort then puts every word back in order of
    // start.
    words.append(fixed);
    std::stable_sort(words.begin(), words.end(),
                     [](const TranscriptWord& a, const TranscriptWord& b) { return a.start < b.start; });

    // Includes the stored gaps. Example: stored 0–100 and heard 300–400 join into a covered span
    // of 0–400 with one gap, 100–300.
    QList<TranscriptStretch> listened = stored->listened();
    listened.append({from, to});
    listened = joined(listened);

    Transcript result = heard;
    result.words = words;
    result.coveredStart = listened.first().start;
    result.coveredEnd = listened.last().end;
    result.gaps.clear();
    for (qsizetype i = 1; i < listened.size(); ++i)
        result.gaps.append({listened[i - 1].end, listened[i].start});
    return result;
}

} // namespace TranscriptMerge
