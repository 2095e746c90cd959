/*
 * Turns transcript words into mute spans. Each word Profanity flags gets a span widened by the
 * lead-in and tail constants. The spans are then cut to a stretch or laid on a sequence timeline,
 * and merged. count() tallies flagged words by their midpoint.
 */
#include "core/captions/Censoring.h"

#include "core/captions/Profanity.h"

#include <algorithm>

namespace {

// Cuts spans to the stretch from..from+length and moves them to offset.
void appendCut(const QList<CensorSpan>& spans, double from, double length, double offset, QList<CensorSpan>& out)
{
    for (const CensorSpan& span : spans) {
        const double start = std::max(span.start - from, 0.0);
        // Spans are clipped to 0..length before shifting; a span wholly outside the stretch, or
        // cut to nothing, fails start < end and is dropped.
        const double end = std::min(span.end - from, length);
        if (start < end)
            out.append({offset + start, offset + end});
    }
}

} // namespace

namespace Censoring {

QList<CensorSpan> spans(const QList<TranscriptWord>& words, const CensorList& list)
{
    QList<bool> marked;
    marked.reserve(words.size());
    for (const TranscriptWord& word : words)
        marked.append(Profanity::isProfane(word.text, list));

    QList<CensorSpan> result;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!marked[i])
            continue;
        const double s = words[i].start;
        const double e = words[i].end;
        double start = s - leadIn;
        // Next to a clean previous word, the start is the later of that word's end (held between
        // s−reach and s−leadIn) and overlap before that end, never past s. For example, a clean
        // word ending at 0.50 and a marked word at 0.60–0.80 give max(0.50, 0.47) = 0.50.
        if (i > 0 && !marked[i - 1]) {
            const double previousEnd = words[i - 1].end;
            const double afterPause = std::min(std::max(previousEnd, s - reach), s - leadIn);
            const double intoWord = std::min(s, previousEnd - overlap);
            start = std::max(afterPause, intoWord);
        }
        // A clean next word caps the end at overlap past the later of its start and this word's
        // end. With the next start at 1.00: max(0.80, 0.88) + 0.12 = 1.00, and min(1.00, 1.03)
        // keeps 1.00.
        double end = std::max(e, s + shortestWord) + tail;
        if (i + 1 < words.size() && !marked[i + 1])
            end = std::min(end, std::max(words[i + 1].start + overlap, e + overlap));
        result.append({std::max(start, 0.0), std::max(end, e)});
    }
    // Neighbouring flagged words are not trimmed against each other; their spans overlap, and
    // merged() joins them.
    return merged(result);
}

QList<CensorSpan> spans(const QList<TranscriptWord>& words, double from, double to, double offset,
                        const CensorList& list)
{
    QList<CensorSpan> result;
    appendCut(spans(words, list), from, std::max(to - from, 0.0), offset, result);
    return result;
}

QList<CensorSpan> spans(const QList<CaptionSegment>& segments, const CensorList& list)
{
    QList<CensorSpan> result;
    double position = 0;
    for (const CaptionSegment& segment : segments) {
        const double length = std::max(segment.outPoint - segment.inPoint, 0.0);
        appendCut(spans(segment.words, list), segment.inPoint, length, position, result);
        position += length;
    }
    return merged(result);
}

QList<CensorSpan> merged(QList<CensorSpan> spans)
{
    std::stable_sort(spans.begin(), spans.end(),
                     [](const CensorSpan& a, const CensorSpan& b) { return a.start < b.start; });
    QList<CensorSpan> result;
    for (const CensorSpan& span : spans) {
        if (!result.isEmpty() && span.start <= result.last().end)
            result.last().end = std::max(result.last().end, span.end);
        else
            result.append(span);
    }
    return result;
}

int count(const QList<TranscriptWord>& words, double from, double to, const CensorList& list)
{
    int total = 0;
    for (const TranscriptWord& word : words) {
        const double middle = (word.start + word.end) * 0.5;
        if (middle >= from && middle <= to && Profanity::isProfane(word.text, list))
            ++total;
    }
    return total;
}

} // namespace Censoring
