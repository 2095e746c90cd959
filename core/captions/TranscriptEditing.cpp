/*
 * Splits a word list into display lines and returns edited copies of it, never changing the list
 * passed in. For replacing and confirming, a range that is empty, reversed or out of bounds
 * returns the list unchanged.
 */
#include "core/captions/TranscriptEditing.h"

#include "core/captions/TextCharacters.h"


namespace TranscriptEditing {

namespace {

bool isEditable(const QList<TranscriptWord>& words, WordRange range)
{
    // Requires at least one word, all inside the list, so an empty selection retypes or confirms
    // nothing.
    return range.lower >= 0 && range.upper > range.lower && range.upper <= words.size();
}

bool endsSentence(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('!'));
}

// Works on code points, so characters outside the basic plane are tested whole. A word made only
// of punctuation trims to an empty text.
QString trimPunctuation(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype from = 0;
    qsizetype to = codePoints.size();
    while (from < to && TextCharacters::isPunctuation(codePoints[from]))
        ++from;
    while (to > from && TextCharacters::isPunctuation(codePoints[to - 1]))
        --to;
    const QList<uint> kept = codePoints.mid(from, to - from);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

} // namespace

// The checks look at the word before index i, so a line ends after a sentence mark or before a
// pause. Example: maxWords 3 and words a b c d with no pauses give {0,3} and {3,4}. A maxWords of
// 1 or less puts each word on its own line.
QList<WordRange> lines(const QList<TranscriptWord>& words, qsizetype maxWords, double maxGap)
{
    QList<WordRange> result;
    if (words.isEmpty())
        return result;
    qsizetype first = 0;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const TranscriptWord& previous = words[i - 1];
        const bool full = i - first >= maxWords;
        const bool sentenceEnded = !previous.text.isEmpty() && endsSentence(previous.text);
        const bool paused = words[i].start - previous.end > maxGap;
        if (full || sentenceEnded || paused) {
            result.append({first, i});
            first = i;
        }
    }
    // The last line is always closed here, so any non-empty list yields at least one range.
    result.append({first, words.size()});
    return result;
}

QList<TranscriptWord> replacing(const QList<TranscriptWord>& words, WordRange range, const QString& text)
{
    if (!isEditable(words, range))
        return words;
    const QStringList pieces = TextCharacters::splitAtWhiteSpace(text);
    QList<TranscriptWord> result = words;

    // Same count: each piece takes one word's place, keeping that word's start and end.
    if (pieces.size() == range.count()) {
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            TranscriptWord& word = result[range.lower + k];
            word.text = pieces[k];
            word.confidence.reset();
        }
        return result;
    }

    // The new words span from the first replaced word's start to the last one's end. Each piece
    // weighs its characters plus one, so short pieces still get time. Example: "a" and "bcd" over
    // 0–3 s weigh 2 and 4, giving 0–1 and 1–3.
    const double from = words[range.lower].start;
    const double to = words[range.upper - 1].end;
    QList<qsizetype> weights;
    qsizetype total = 0;
    for (const QString& piece : pieces) {
        weights.append(TextCharacters::count(piece) + 1);
        total += weights.last();
    }
    QList<TranscriptWord> replacement;
    double cursor = from;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const double end = cursor + ((to - from) * static_cast<double>(weights[k])) / static_cast<double>(total);
        replacement.append(TranscriptWord{pieces[k], cursor, end, std::nullopt});
        cursor = end;
    }
    // Text that splits into no pieces builds no replacement, so the range's words are simply
    // removed.
    result.remove(range.lower, range.count());
    for (qsizetype k = 0; k < replacement.size(); ++k)
        result.insert(range.lower + k, replacement[k]);
    return result;
}

QList<TranscriptWord> confirming(const QList<TranscriptWord>& words, WordRange range)
{
    if (!isEditable(words, range))
        return words;
    QList<TranscriptWord> result = words;
    for (qsizetype i = range.lower; i < range.upper; ++i)
        result[i].confidence.reset();
    return result;
}

QStringList doubtful(const QList<TranscriptWord>& words, WordRange range)
{
    QStringList result;
    // A reversed range passes this check, but the loop then yields nothing.
    if (range.lower < 0 || range.upper > words.size())
        return result;
    for (qsizetype i = range.lower; i < range.upper; ++i) {
        if (!words[i].isDoubtful())
            continue;
        const QString trimmed = trimPunctuation(words[i].text);
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

} // namespace TranscriptEditing
