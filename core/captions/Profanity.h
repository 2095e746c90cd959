#pragma once

#include <QString>

#include <optional>

struct CensorList;

// A stretch of a key's positions (UTF-16 units of the key), from begin up to
// but not including end.
struct HiddenRange {
    int begin = 0;
    int end = 0;
    bool operator==(const HiddenRange&) const = default;
};

// Which words are swear words and which of their letters are hidden. The
// built-in tables are overruled by the user's lists.
namespace Profanity {

// The word in Unicode default lower case, keeping only letters, marks and digits.
QString key(const QString& word);

// The part of a key to hide; nothing when the key is no swear word.
std::optional<HiddenRange> hidden(const QString& key, const CensorList& list);

// True when the word holds "*" or its key has a hidden part.
bool isProfane(const QString& word, const CensorList& list);

// The word with its hidden letters starred (the first one kept); the word
// itself when it already holds "*"; nothing when it is no swear word.
std::optional<QString> starred(const QString& word, const CensorList& list);

} // namespace Profanity
