/*
 * Turns timed runs of recognised text into words. Each run is split at white space and its time is
 * shared among the pieces by character count. A flag carried from one run to the next lets a word
 * cut between runs be rebuilt, and pieces with no letters are hung on the word before them.
 */
#include "core/captions/TranscriptAssembler.h"

#include "core/captions/TextCharacters.h"

#include <algorithm>

namespace TranscriptAssembler {

namespace {

// A piece is a word when at least one of its characters is neither punctuation nor a symbol. So a
// lone "," or "…" is not a word and is appended to the previous word's text instead.
bool isWordy(const QString& piece)
{
    const QStringList characters = TextCharacters::characters(piece);
    return std::any_of(characters.cbegin(), characters.cend(), [](const QString& character) {
        const char32_t c = TextCharacters::firstCodePoint(character);
        return !TextCharacters::isPunctuation(c) && !TextCharacters::isSymbol(c);
    });
}

// Only the first character is tested; an empty text counts as not starting with white space.
bool startsWithWhiteSpace(const QString& text)
{
    const QStringList characters = TextCharacters::characters(text);
    return !characters.isEmpty() && TextCharacters::isWhiteSpace(TextCharacters::firstCodePoint(characters.first()));
}

bool endsWithWhiteSpace(const QString& text)
{
    const QStringList characters = TextCharacters::characters(text);
    return !characters.isEmpty() && TextCharacters::isWhiteSpace(TextCharacters::firstCodePoint(characters.last()));
}

} // namespace

QList<TranscriptWord> words(const QList<TimedFragment>& fragments, double offset)
{
    QList<TranscriptWord> result;
    // The previous fragment ended inside a word, so this one may continue it.
    bool joining = false;
    for (const TimedFragment& fragment : fragments) {
        if (fragment.text.isEmpty())
            continue;
        const QStringList pieces = TextCharacters::splitAtWhiteSpace(fragment.text);
        // A run that splits into no pieces adds nothing and breaks any word in progress, so the
        // next run starts a new word.
        if (pieces.isEmpty()) {
            joining = false;
            continue;
        }
        qsizetype total = 0;
        QList<qsizetype> counts;
        for (const QString& piece : pieces) {
            counts.append(TextCharacters::count(piece));
            total += counts.last();
        }
        // A run whose end comes before its start gets no time, so all of its pieces then start and
        // end at its start.
        const double span = std::max(fragment.end - fragment.start, 0.0);
        double cursor = fragment.start;
        bool glue = joining && !startsWithWhiteSpace(fragment.text);

        for (qsizetype k = 0; k < pieces.size(); ++k) {
            const QString& piece = pieces[k];
            // Time is shared by character count. Example: a run from 1.0 to 2.0 split into "hi"
            // and "there" (2 and 5 characters) gives 1.0–1.2857 and 1.2857–2.0, each then shifted
            // by offset.
            const double pieceEnd = cursor + (span * static_cast<double>(counts[k])) / static_cast<double>(total);
            if (isWordy(piece)) {
                // Only the first piece can be glued, and only when the previous run ended without
                // white space and this one starts without it. The glued word keeps its start,
                // takes this piece's end and the lower of the two confidences.
                if (glue && !result.isEmpty()) {
                    TranscriptWord& last = result.last();
                    last.text += piece;
                    last.end = offset + pieceEnd;
                    if (fragment.confidence)
                        last.confidence = std::min(*fragment.confidence, last.confidence.value_or(1.0));
                } else {
                    result.append(TranscriptWord{piece, offset + cursor, offset + pieceEnd, fragment.confidence});
                }
            } else if (!result.isEmpty()) {
                result.last().text += piece;
            }
            glue = false;
            cursor = pieceEnd;
        }
        // Decided from the run's raw text, because trailing white space is not visible in the
        // split pieces.
        joining = !endsWithWhiteSpace(fragment.text);
    }
    return result;
}

} // namespace TranscriptAssembler
