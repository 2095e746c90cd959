#pragma once

#include "core/captions/Transcript.h"
#include "core/captions/TranscriptEditing.h"

#include <QList>
#include <QString>

// A find-and-replace over the word-fixing lines of a transcript, done the
// way a user would retype lines one after another. A retyped line can have
// more or fewer words than before, which moves every later word: so the lines
// are read afresh after each replacement, never from a list taken before it.
namespace WordCorrections {

// One line (or the rest of one, after an earlier replacement) retyped.
struct Replacement {
    TranscriptEditing::WordRange range; // in the words as they are when it is made
    QString text;                       // those words joined by single spaces
    QString replacement;                // the text with every `from` replaced

    bool operator==(const Replacement&) const = default;
};

// The replacements, in the order they are to be made, of `from` by `to` in
// the lines that reach into 0 … end. Each one's range holds for the words
// left by the ones before it.
QList<Replacement> replacements(const QList<TranscriptWord>& words, double end, const QString& from,
                                const QString& to);

} // namespace WordCorrections
