/*
 * Turns transcript words into timed caption cues. prepared keeps the words whose midpoint falls in
 * the selection, applies the censor, trims the text, drops punctuation and upper-cases it as the
 * metrics ask, then clamps the times into the selection and shifts them by offset. cues groups the
 * prepared words into cues and then sets each cue's start and end. The segment overload runs this
 * for each segment with a growing offset, so all cues share one output timeline.
 */
#include "core/captions/CaptionBuilder.h"

#include "core/captions/TextCharacters.h"

#include <algorithm>

namespace {

// A word on its way into a cue.
struct PreparedWord {
    CaptionCue::Word word;
    // The word's character count from TextCharacters::count, summed toward the cue's character
    // limit.
    qsizetype characters = 0;
    // Worked out before punctuation is dropped, so a removed "." still closes its cue.
    bool endsSentence = false;
};

bool endsSentence(const QString& text)
{
    // Looks only at the final character: "Hi." ends a sentence, while "Hi.\"" does not.
    const QStringList characters = TextCharacters::characters(text);
    if (characters.isEmpty())
        return false;
    const QString& last = characters.last();
    return last == QLatin1String(".") || last == QLatin1String("?") || last == QLatin1String("!");
}

// Full stops, commas, semicolons and colons off the end; "?" and "!" stay.
QString droppingPunctuation(const QString& text)
{
    QStringList characters = TextCharacters::characters(text);
    // "Yes.," becomes "Yes", and "What?." becomes "What?".
    while (!characters.isEmpty()) {
        const QString& last = characters.last();
        if (last != QLatin1String(".") && last != QLatin1String(",") && last != QLatin1String(";")
            && last != QLatin1String(":"))
            break;
        characters.removeLast();
    }
    return characters.join(QString());
}

// value clamped into [0, limit]; not a number counts as 0.
double clampedInto(double value, double limit)
{
    // For example, -0.2 gives 0, and 12 with limit 10 gives 10.
    if (!(value > 0))
        return 0;
    return value > limit ? limit : value;
}

// A length of time that is negative or not a number counts as 0.
double lengthOrZero(double value)
{
    return value >= 0 ? value : 0;
}

QList<PreparedWord> prepared(const QList<TranscriptWord>& words, double from, double to, double offset,
                             double span, const CaptionMetrics& metrics, const std::optional<CensorRule>& censor)
{
    QList<PreparedWord> kept;
    for (const TranscriptWord& word : words) {
        const double midpoint = (word.start + word.end) * 0.5;
        // A word that crosses an edge of the selection is kept only when its midpoint lies inside
        // [from, to].
        if (!(midpoint >= from && midpoint <= to))
            continue;
        bool sentenceEnd = endsSentence(word.text);
        QString text = word.text;
        if (censor) {
            const std::optional<QString> shown = censor->shown(text);
            if (!shown) {
                // A left-out word hands its sentence end to the word before it.
                if (sentenceEnd && !kept.isEmpty())
                    kept.last().endsSentence = true;
                continue;
            }
            text = *shown;
        }
        text = text.trimmed();
        if (metrics.dropsPunctuation)
            text = droppingPunctuation(text);
        if (metrics.uppercase)
            text = text.toUpper();
        // A word left empty, such as a lone "," with punctuation dropped, is skipped, and its
        // sentence end is not passed on.
        if (text.isEmpty())
            continue;
        // With from 10, offset 5 and span 20, a word at 12.3–12.8 lands at 7.3–7.8.
        const double start = offset + clampedInto(word.start - from, span);
        double end = offset + clampedInto(word.end - from, span);
        // An end that is not after the start, NaN included, collapses onto the start.
        if (!(end > start))
            end = start;
        kept.append({{text, start, end}, TextCharacters::count(text), sentenceEnd});
    }
    return kept;
}

} // namespace

namespace CaptionBuilder {

QList<CaptionCue> cues(const QList<TranscriptWord>& words, double from, double to, double offset,
                       const CaptionMetrics& metrics, const std::optional<CensorRule>& censor)
{
    const double span = lengthOrZero(to - from);
    const QList<PreparedWord> kept = prepared(words, from, to, offset, span, metrics, censor);

    // Grouping: a cue closes when full, too long, after a pause or at a sentence end.
    QList<CaptionCue> result;
    qsizetype cueCharacters = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const PreparedWord& word = kept[i];
        bool opens = result.isEmpty();
        if (!opens) {
            const CaptionCue& last = result.last();
            // The count adds one space per word already in the cue: "hello there" (10 characters,
            // 2 words) plus "friend" (6) counts 18.
            opens = last.words.size() >= metrics.maxWordsPerCue
                    || cueCharacters + last.words.size() + word.characters > metrics.maxCharactersPerCue
                    || word.word.start - last.words.last().end > pause || kept[i - 1].endsSentence;
        }
        if (opens) {
            // The cue's start and end are placeholders here; the timing pass below sets both.
            result.append(CaptionCue{word.word.start, word.word.start, {word.word}});
            cueCharacters = word.characters;
        } else {
            result.last().words.append(word.word);
            cueCharacters += word.characters;
        }
    }

    // Timing: linger after the last word, never past the selection, and let a
    // close next cue take over directly.
    for (qsizetype i = 0; i < result.size(); ++i) {
        CaptionCue& cue = result[i];
        const double lastEnd = cue.words.last().end;
        cue.start = cue.words.first().start;
        // offset + span is the end of this selection on the output timeline.
        cue.end = std::min(lastEnd + linger, offset + span);
        if (i + 1 < result.size()) {
            const double nextStart = result[i + 1].words.first().start;
            // If the next cue begins before this end, or within a pause of the last word, this cue
            // ends exactly where the next one starts, leaving no gap.
            if (nextStart < cue.end || nextStart - lastEnd <= pause)
                cue.end = nextStart;
        }
        // Keeps end ≥ start when the selection ends before the cue's first word would finish.
        if (cue.end < cue.start)
            cue.end = cue.start;
    }
    return result;
}

QList<CaptionCue> cues(const QList<CaptionSegment>& segments, const CaptionMetrics& metrics,
                       const std::optional<CensorRule>& censor)
{
    QList<CaptionCue> result;
    double offset = 0;
    for (const CaptionSegment& segment : segments) {
        result += cues(segment.words, segment.inPoint, segment.outPoint, offset, metrics, censor);
        // Each segment's words continue after the previous segment's length; a reversed segment
        // adds nothing.
        offset += lengthOrZero(segment.outPoint - segment.inPoint);
    }
    return result;
}

} // namespace CaptionBuilder
