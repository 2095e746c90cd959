#pragma once

#include "core/captions/CaptionLooks.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <optional>

struct CensorList;
struct CensorRule;

// How burned-in captions look and behave. A default-made style is the
// default caption style.
struct CaptionStyle {
    enum class Look { bold, impact, block, boxed, rounded, serif, typewriter, subtitle };
    enum class Animation { none, pop, grow, rise };
    enum class Placement { top, middle, lower, bottom };
    enum class Highlight { none, yellow, green, cyan, pink };
    enum class Size { small, medium, large };
    enum class Reveal { asSpoken, together };
    enum class CensoredText { starred, removed };

    Look look = Look::bold;
    Animation animation = Animation::none;
    Placement placement = Placement::lower;
    Highlight highlight = Highlight::yellow;
    Size size = Size::medium;
    Reveal reveal = Reveal::asSpoken;
    int wordsAtATime = 0; // 0 or less: the look's own number
    std::optional<double> customY; // dragged centre, fraction of the height
    bool censorsSwearing = false;
    CensoredText censoredText = CensoredText::starred;

    CaptionStyle() = default;
    CaptionStyle(Look look, Placement placement, Highlight highlight, Size size, Reveal reveal, int wordsAtATime,
                 std::optional<double> customY, Animation animation, bool censorsSwearing,
                 CensoredText censoredText);

    static constexpr double customMin = 0.06;
    static constexpr double customMax = 0.94;
    static constexpr double tallBottom = 0.84;

    // The caption line's centre as a fraction of the height for a frame.
    double centerY(double width, double height) const;

    // Nothing when this style does not censor.
    std::optional<CensorRule> censorRule(const CensorList& list) const;

    // The caption style record. Reading throws RecordReadError for a bad
    // strict key; tolerant keys fall back to their defaults.
    QJsonObject toJson() const;
    static CaptionStyle fromJson(const QJsonValue& value);

    // Raw values are the case names; fromRawValue is exact and case-sensitive.
    static QString rawValue(Look value);
    static QString rawValue(Animation value);
    static QString rawValue(Placement value);
    static QString rawValue(Highlight value);
    static QString rawValue(Size value);
    static QString rawValue(Reveal value);
    static QString rawValue(CensoredText value);
    template <typename E> static QList<E> allCases();
    template <typename E> static std::optional<E> fromRawValue(const QString& raw)
    {
        for (const E value : allCases<E>()) {
            if (rawValue(value) == raw)
                return value;
        }
        return std::nullopt;
    }

    // What the look gallery shows.
    static QString name(Look look);
    static QString summary(Look look);
    static QString fontPostScriptName(Look look);
    static CaptionLookSpec spec(Look look);
    static QString name(Animation animation);
    // The centre on a frame that is not tall.
    static double placementCenterY(Placement placement);
    static std::optional<std::array<int, 3>> rgb(Highlight highlight);
    // The factor applied to the look's font size.
    static double factor(Size size);
    // Tall: width above 0 and height at least 1.5 times the width.
    static bool isTall(double width, double height);

    bool operator==(const CaptionStyle&) const = default;
};

template <> QList<CaptionStyle::Look> CaptionStyle::allCases<CaptionStyle::Look>();
template <> QList<CaptionStyle::Animation> CaptionStyle::allCases<CaptionStyle::Animation>();
template <> QList<CaptionStyle::Placement> CaptionStyle::allCases<CaptionStyle::Placement>();
template <> QList<CaptionStyle::Highlight> CaptionStyle::allCases<CaptionStyle::Highlight>();
template <> QList<CaptionStyle::Size> CaptionStyle::allCases<CaptionStyle::Size>();
template <> QList<CaptionStyle::Reveal> CaptionStyle::allCases<CaptionStyle::Reveal>();
template <> QList<CaptionStyle::CensoredText> CaptionStyle::allCases<CaptionStyle::CensoredText>();

size_t qHash(const CaptionStyle& style, size_t seed = 0);
