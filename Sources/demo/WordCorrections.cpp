/*
 * Works out, on a copy of the words and without changing the caller's transcript, the line
 * retypings that replace `from` by `to`. Each pass regroups the copy into caption lines and takes
 * the first line that reaches past `next`, overlaps 0 … end and contains `from`. It applies that
 * line with TranscriptEditing::replacing and starts again, stopping when no line matches.
 */
#include "demo/WordCorrections.h"

#include "captions/CaptionController.h"

#include <QStringList>

#include <algorithm>

namespace WordCorrections {

namespace {

QString joined(const QList<TranscriptWord>& words, TranscriptEditing::WordRange range)
{
    QStringList texts;
    // The range is half-open: words lower through upper − 1.
    for (qsizetype i = range.lower; i < range.upper; ++i)
        texts.append(words[i].text);
    return texts.join(QLatin1Char(' '));
}

} // namespace

QList<Replacement> replacements(const QList<TranscriptWord>& original, double end, const QString& from,
                                const QString& to)
{
    QList<Replacement> result;
    // An empty `from`, or a `to` equal to `from`, gives an empty list.
    if (from.isEmpty() || from == to)
        return result;
    QList<TranscriptWord> words = original;
    // Words before `next` were replaced already (or hold no match): a line
    // that now starts before it is only looked at from there on.
    qsizetype next = 0;
    for (;;) {
        std::optional<Replacement> found;
        for (const TranscriptEditing::WordRange line :
             TranscriptEditing::lines(words, CaptionController::lineWords, CaptionController::linePause)) {
            if (line.count() <= 0 || line.upper <= next)
                continue;
            // A line is skipped when its last word has a negative end or when its first word
            // starts after `end`.
            if (words[line.upper - 1].end < 0 || words[line.lower].start > end)
                continue;
            // A line that straddles `next` is cut at `next`, so a part already retyped is not
            // matched again.
            const TranscriptEditing::WordRange rest{std::max(line.lower, next), line.upper};
            const QString text = joined(words, rest);
            if (!text.contains(from))
                continue;
            found = Replacement{rest, text, QString(text).replace(from, to)};
            break;
        }
        if (!found)
            return result;
        const qsizetype before = words.size();
        words = TranscriptEditing::replacing(words, found->range, found->replacement);
        // `next` moves to just past the retyped words: a range 4…7 retyped into five words (two
        // more) gives next 9.
        next = found->range.upper + (words.size() - before);
        result.append(*found);
    }
}

} // namespace WordCorrections
