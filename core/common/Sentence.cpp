/*
 * Adds a full stop to the trimmed text unless its last character, looked at past any closing
 * quotes or brackets, already ends a sentence.
 */
#include "core/common/Sentence.h"

namespace {

bool closes(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char(')') || c == QLatin1Char(']')
        || c == QChar(0x201D) || c == QChar(0x2019) || c == QChar(0x00BB);
}

bool ends(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?') || c == QChar(0x2026);
}

} // namespace

QString endedSentence(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return text;
    qsizetype last = trimmed.size() - 1;
    // Stops at index 0, so text made only of closers still tests its first character. "(ok)" backs
    // up to 'k' and becomes "(ok).".
    while (last > 0 && closes(trimmed.at(last)))
        --last;
    if (ends(trimmed.at(last)))
        return trimmed;
    // Any non-blank text comes back trimmed, whether or not a stop is added.
    return trimmed + QLatin1Char('.');
}
