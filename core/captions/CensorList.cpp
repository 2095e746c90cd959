/*
 * Turns the user's typed word lists into sets of Profanity keys, and splits a list setting into
 * its words.
 */
#include "core/captions/CensorList.h"

#include "core/captions/Profanity.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace {

QSet<QString> keysOf(const QStringList& words)
{
    QSet<QString> keys;
    for (const QString& word : words) {
        const QString key = Profanity::key(word);
        if (!key.isEmpty())
            keys.insert(key);
    }
    return keys;
}

} // namespace

CensorList::CensorList(const QStringList& extraWords, const QStringList& allowedWords)
    : extra(keysOf(extraWords)), allowed(keysOf(allowedWords))
{
}

QStringList CensorList::words(const QString& text)
{
    // A run of commas, semicolons and white space counts as one separator, and SkipEmptyParts
    // drops the empty pieces at either end, so " a,, b;c " gives a, b, c.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.split(separators, Qt::SkipEmptyParts);
}

size_t qHash(const CensorList& list, size_t seed)
{
    return qHashMulti(seed, list.extra, list.allowed);
}
