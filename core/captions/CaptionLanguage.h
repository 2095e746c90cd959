#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One language the captions can be recognised in.
struct CaptionLanguage {
    QString id;   // BCP-47, such as "en-US": what transcription takes and what is stored
    QString name; // the name in the user's language; the identifier when there is none

    bool operator==(const CaptionLanguage&) const = default;

    // The language made from an identifier, named in the user's language.
    static CaptionLanguage fromIdentifier(const QString& id);
    // The name of an identifier in the user's language, such as "English (United States)"; the identifier itself when unknown.
    static QString displayName(const QString& id);
    // Sorted stably by name, ignoring case, in the user's collation.
    static QList<CaptionLanguage> sortedByName(QList<CaptionLanguage> languages);
};

inline size_t qHash(const CaptionLanguage& language, size_t seed = 0)
{
    return qHashMulti(seed, language.id, language.name);
}
