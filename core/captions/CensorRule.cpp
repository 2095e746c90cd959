/*
 * A word that is not profane passes through unchanged. A profane word vanishes under removed;
 * otherwise it shows starred, or as typed when starring finds nothing to hide.
 */
#include "core/captions/CensorRule.h"

#include "core/captions/Profanity.h"

std::optional<QString> CensorRule::shown(const QString& word) const
{
    if (!Profanity::isProfane(word, list))
        return word;
    if (text == CaptionStyle::CensoredText::removed)
        return std::nullopt;
    return Profanity::starred(word, list).value_or(word);
}

size_t qHash(const CensorRule& rule, size_t seed)
{
    return qHashMulti(seed, int(rule.text), rule.list);
}
