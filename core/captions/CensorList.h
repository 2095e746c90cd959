#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The user's two word lists, held as keys (see Profanity::key): words to
// censor as well, and words never to censor. Never holds an empty key.
struct CensorList {
    QSet<QString> extra;
    QSet<QString> allowed;

    CensorList() = default;
    // Words as typed; each becomes its key, empty keys are dropped.
    CensorList(const QStringList& extraWords, const QStringList& allowedWords);

    // The words of a list setting as typed: split at ",", ";" and white space.
    static QStringList words(const QString& text);

    bool operator==(const CensorList&) const = default;
};

size_t qHash(const CensorList& list, size_t seed = 0);
