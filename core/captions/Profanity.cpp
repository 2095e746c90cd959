/*
 * Decides whether a word is a swear word, and which letters to star, by reducing it to a key and
 * checking in order: the user's allowed list, a built-in harmless list, the user's extra list,
 * built-in stems found anywhere, short words with a fixed ending, and a few odd forms. starred()
 * rebuilds the key unit by unit, so the hidden key range can be mapped back onto the word's code
 * points.
 */
#include "core/captions/Profanity.h"

#include "core/captions/TextCharacters.h"

#include "core/captions/CensorList.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

namespace {

struct Tables {
    // Censored wherever they occur inside a word, tried in this order.
    QStringList anywhere{
        QStringLiteral("fuck"),     QStringLiteral("shit"),     QStringLiteral("cunt"),
        QStringLiteral("nigger"),   QStringLiteral("nigga"),    QStringLiteral("bitch"),
        QStringLiteral("bastard"),  QStringLiteral("asshole"),  QStringLiteral("arsehole"),
        QStringLiteral("dickhead"), QStringLiteral("wanker"),   QStringLiteral("faggot"),
        QStringLiteral("cocksucker"), QStringLiteral("douchebag"),
    };
    // Short words that also occur inside ordinary ones: only alone or with an ending.
    QStringList whole{
        QStringLiteral("ass"),   QStringLiteral("arse"), QStringLiteral("dick"), QStringLiteral("cock"),
        QStringLiteral("tit"),   QStringLiteral("titty"), QStringLiteral("piss"), QStringLiteral("fag"),
        QStringLiteral("twat"),  QStringLiteral("slut"), QStringLiteral("prick"),
    };
    // These are the endings accepted after a whole word or an extra-list entry; the empty entry
    // lets the bare word match.
    QStringList endings{
        QString(), QStringLiteral("s"), QStringLiteral("es"), QStringLiteral("ed"), QStringLiteral("ing"),
        QStringLiteral("in"),
    };
    // Forms the endings do not make, with how many leading characters are hidden.
    QHash<QString, int> wholeForms{
        {QStringLiteral("titties"), 5},
        {QStringLiteral("pissy"), 4},
        {QStringLiteral("bollocks"), 8},
    };
    // Harmless words that hold a stem of the first table.
    QSet<QString> innocent{
        QStringLiteral("shitake"), QStringLiteral("shiitake"), QStringLiteral("mishit"),
        QStringLiteral("mishits"), QStringLiteral("scunthorpe"), QStringLiteral("snigger"),
        QStringLiteral("sniggers"), QStringLiteral("sniggered"), QStringLiteral("sniggering"),
    };
};

const Tables& tables()
{
    static const Tables instance; // made once, safely, on first use
    return instance;
}

// The key of one piece of text, in Unicode default lower case.
QString keyOfPiece(const QString& piece)
{
    QString key;
    for (const uint codePoint : piece.toLower().toUcs4()) {
        if (TextCharacters::isLetterMarkOrDigit(char32_t(codePoint)))
            key.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
    }
    return key;
}

bool endsWithEnding(const QString& key, const QString& stem)
{
    // True when the key is the stem followed by one of the endings, including no ending at all.
    if (!key.startsWith(stem))
        return false;
    const QString rest = key.mid(stem.size());
    return tables().endings.contains(rest);
}

} // namespace

namespace Profanity {

QString key(const QString& word)
{
    return keyOfPiece(word);
}

std::optional<HiddenRange> hidden(const QString& key, const CensorList& list)
{
    if (key.isEmpty())
        return std::nullopt;
    // The allowed list wins over every table. The innocent set is checked before the extra list
    // and the stems, so an extra entry equal to an innocent word has no effect.
    if (list.allowed.contains(key))
        return std::nullopt;
    const Tables& t = tables();
    if (t.innocent.contains(key))
        return std::nullopt;
    if (list.extra.contains(key))
        return HiddenRange{0, int(key.size())};
    // An exact extra-list word hides the whole key. An extra word with an ending hides only the
    // entry's letters: extra "darn" and key "darned" give 0..4.
    for (const QString& entry : list.extra) {
        if (endsWithEnding(key, entry))
            return HiddenRange{0, int(entry.size())};
    }
    // The first stem in table order that occurs in the key is hidden where it sits; later stems
    // are not tried.
    for (const QString& stem : t.anywhere) {
        const qsizetype at = key.indexOf(stem);
        if (at >= 0)
            return HiddenRange{int(at), int(at + stem.size())};
    }
    for (const QString& word : t.whole) {
        if (endsWithEnding(key, word))
            return HiddenRange{0, int(word.size())};
    }
    const auto form = t.wholeForms.constFind(key);
    if (form != t.wholeForms.constEnd())
        return HiddenRange{0, *form};
    return std::nullopt;
}

bool isProfane(const QString& word, const CensorList& list)
{
    return word.contains(QLatin1Char('*')) || hidden(key(word), list).has_value();
}

std::optional<QString> starred(const QString& word, const CensorList& list)
{
    if (word.contains(QLatin1Char('*')))
        return word;

    // The key built piece by piece, each key unit remembering the code point
    // of the word it came from.
    const QList<uint> codePoints = word.toUcs4();
    // One code point can give several key units or none, so source records, for each key unit, the
    // index of the code point that produced it.
    QString wordKey;
    QList<int> source;
    for (int i = 0; i < codePoints.size(); ++i) {
        const QString piece = keyOfPiece(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoints[i]), 1));
        wordKey.append(piece);
        for (qsizetype unit = 0; unit < piece.size(); ++unit)
            source.append(i);
    }
    const std::optional<HiddenRange> range = hidden(wordKey, list);
    if (!range)
        return std::nullopt;

    QList<bool> starredPoints(codePoints.size(), false);
    // Starting at begin + 1 keeps the first hidden letter. For example, "Darned!" with extra
    // "darn" has code points 1–3 starred and reads "D***ed!"; the "!" has no key unit.
    for (int position = range->begin + 1; position < range->end; ++position)
        starredPoints[source[position]] = true;

    QString result;
    for (int i = 0; i < codePoints.size(); ++i) {
        if (starredPoints[i])
            result.append(QLatin1Char('*'));
        else
            result.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoints[i]), 1));
    }
    return result;
}

} // namespace Profanity
