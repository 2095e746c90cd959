/*
 * Gives a cue its joined text, finds the word being spoken at a given time, and hashes words and
 * cues so that they can key Qt hash containers.
 */
#include "core/captions/CaptionCue.h"

#include <QStringList>

namespace {

// A word starting this little after a time already counts as spoken.
constexpr double startSlack = 0.0005;

} // namespace

QString CaptionCue::text() const
{
    QStringList texts;
    texts.reserve(words.size());
    for (const Word& word : words)
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

std::optional<int> CaptionCue::activeWordIndex(double time) const
{
    // Scanning from the last word back returns the latest word that has started. For words
    // starting at 1.0 and 1.5, a time of 1.2 gives index 0, and 0.9997 still gives 0 because of
    // the slack.
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        if (words[i].start <= time + startSlack)
            return int(i);
    }
    return std::nullopt;
}

size_t qHash(const CaptionCue::Word& word, size_t seed)
{
    return qHashMulti(seed, word.text, word.start, word.end);
}

size_t qHash(const CaptionCue& cue, size_t seed)
{
    // qHashRange folds the words in sequence, so the same words in another order hash differently.
    return qHashMulti(seed, cue.start, cue.end, qHashRange(cue.words.cbegin(), cue.words.cend()));
}
