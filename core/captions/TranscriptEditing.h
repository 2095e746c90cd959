#pragma once

#include "core/captions/Transcript.h"

#include <QStringList>

// The word-fixing editor's operations: a transcript shown as short lines,
// retyping or confirming a line, and the doubtful words of a line. Each takes
// the word list and returns a new value.
namespace TranscriptEditing {

// A half-open range of word indices: lower included, upper excluded.
struct WordRange {
    qsizetype lower = 0;
    qsizetype upper = 0;

    qsizetype count() const { return upper - lower; }
    bool operator==(const WordRange&) const = default;
};

// Lines that cover every word once, in order: at most maxWords words, broken
// after a word ending in ".", "?" or "!" and at a pause longer than maxGap.
QList<WordRange> lines(const QList<TranscriptWord>& words, qsizetype maxWords, double maxGap);

// The range retyped: as many pieces as words keep the words' times; any other
// number shares the range's time among the pieces by length. No confidence is kept.
QList<TranscriptWord> replacing(const QList<TranscriptWord>& words, WordRange range, const QString& text);

// The range's words lose their confidence, so none of them is doubtful any more.
QList<TranscriptWord> confirming(const QList<TranscriptWord>& words, WordRange range);

// The range's doubtful words for display, trimmed of punctuation at both ends.
QStringList doubtful(const QList<TranscriptWord>& words, WordRange range);

} // namespace TranscriptEditing
