#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/captions/CensorList.h"

#include <QString>

#include <optional>

// How censored words show in captions, with the lists in force.
struct CensorRule {
    CaptionStyle::CensoredText text = CaptionStyle::CensoredText::starred;
    CensorList list;

    // The text to show for a word; nothing when the word is left out.
    std::optional<QString> shown(const QString& word) const;

    bool operator==(const CensorRule&) const = default;
};

size_t qHash(const CensorRule& rule, size_t seed = 0);
