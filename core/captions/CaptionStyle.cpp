/*
 * Holds a caption style's choices and the tables behind them: raw names for each enumeration as
 * the record stores them, display names and summaries, per-look typography, placement heights,
 * highlight colours and size factors. centerY resolves the vertical position from a custom value,
 * the frame's shape and the placement. toJson writes the record. fromJson reads some keys
 * tolerantly and others strictly, and throws RecordReadError naming the first bad key. The hash
 * mixes every setting the constructor takes.
 */
#include "core/captions/CaptionStyle.h"

#include "core/captions/CensorRule.h"
#include "core/captions/RecordReadError.h"

#include <QHashFunctions>

#include <climits>
#include <cmath>

using Look = CaptionStyle::Look;
using Animation = CaptionStyle::Animation;
using Placement = CaptionStyle::Placement;
using Highlight = CaptionStyle::Highlight;
using Size = CaptionStyle::Size;
using Reveal = CaptionStyle::Reveal;
using CensoredText = CaptionStyle::CensoredText;

// The parameters come in a different order from the members: animation comes after customY, and
// the censor settings come last.
CaptionStyle::CaptionStyle(Look look, Placement placement, Highlight highlight, Size size, Reveal reveal,
                           int wordsAtATime, std::optional<double> customY, Animation animation,
                           bool censorsSwearing, CensoredText censoredText)
    : look(look), animation(animation), placement(placement), highlight(highlight), size(size), reveal(reveal),
      wordsAtATime(wordsAtATime), customY(customY), censorsSwearing(censorsSwearing), censoredText(censoredText)
{
}

bool CaptionStyle::isTall(double width, double height)
{
    // Tall means at least 1.5 times as high as wide. A 1080x1920 frame gives 1.78 and is tall, and
    // a zero or negative width is never tall.
    return width > 0 && height / width >= 1.5;
}

double CaptionStyle::centerY(double width, double height) const
{
    if (customY) {
        // A custom position is clamped to customMin..customMax and overrides both the placement
        // and the frame shape.
        if (*customY <= customMin)
            return customMin;
        if (*customY > customMax)
            return customMax;
        return *customY;
    }
    // Only top and bottom move on tall frames. Middle and lower keep their usual heights.
    if (isTall(width, height)) {
        switch (placement) {
        case Placement::top:
            return 0.19;
        case Placement::bottom:
            return tallBottom;
        default:
            break;
        }
    }
    return placementCenterY(placement);
}

std::optional<CensorRule> CaptionStyle::censorRule(const CensorList& list) const
{
    // Returning no rule means CaptionBuilder hides no words.
    if (!censorsSwearing)
        return std::nullopt;
    // The rule pairs the chosen treatment of censored words with the given list.
    return CensorRule{censoredText, list};
}

// --- Raw values -------------------------------------------------------------

QString CaptionStyle::rawValue(Look value)
{
    // Each table is indexed by the enumeration's value, so its order must match the enumeration's.
    // These strings are what toJson stores and what the record is read against.
    static const char* const names[] = {"bold", "impact", "block", "boxed", "rounded", "serif", "typewriter",
                                        "subtitle"};
    return QString::fromLatin1(names[int(value)]);
}

QString CaptionStyle::rawValue(Animation value)
{
    static const char* const names[] = {"none", "pop", "grow", "rise"};
    return QString::fromLatin1(names[int(value)]);
}

QString CaptionStyle::rawValue(Placement value)
{
    static const char* const names[] = {"top", "middle", "lower", "bottom"};
    return QString::fromLatin1(names[int(value)]);
}

QString CaptionStyle::rawValue(Highlight value)
{
    static const char* const names[] = {"none", "yellow", "green", "cyan", "pink"};
    return QString::fromLatin1(names[int(value)]);
}

QString CaptionStyle::rawValue(Size value)
{
    static const char* const names[] = {"small", "medium", "large"};
    return QString::fromLatin1(names[int(value)]);
}

QString CaptionStyle::rawValue(Reveal value)
{
    // Any value other than asSpoken is written as "together".
    return value == Reveal::asSpoken ? QStringLiteral("asSpoken") : QStringLiteral("together");
}

QString CaptionStyle::rawValue(CensoredText value)
{
    // Any value other than starred is written as "removed".
    return value == CensoredText::starred ? QStringLiteral("starred") : QStringLiteral("removed");
}

// Each allCases list gives the cases in the same order as the matching raw-name table.
template <> QList<Look> CaptionStyle::allCases<Look>()
{
    return {Look::bold, Look::impact, Look::block, Look::boxed, Look::rounded, Look::serif, Look::typewriter,
            Look::subtitle};
}
template <> QList<Animation> CaptionStyle::allCases<Animation>()
{
    return {Animation::none, Animation::pop, Animation::grow, Animation::rise};
}
template <> QList<Placement> CaptionStyle::allCases<Placement>()
{
    return {Placement::top, Placement::middle, Placement::lower, Placement::bottom};
}
template <> QList<Highlight> CaptionStyle::allCases<Highlight>()
{
    return {Highlight::none, Highlight::yellow, Highlight::green, Highlight::cyan, Highlight::pink};
}
template <> QList<Size> CaptionStyle::allCases<Size>()
{
    return {Size::small, Size::medium, Size::large};
}
template <> QList<Reveal> CaptionStyle::allCases<Reveal>()
{
    return {Reveal::asSpoken, Reveal::together};
}
template <> QList<CensoredText> CaptionStyle::allCases<CensoredText>()
{
    return {CensoredText::starred, CensoredText::removed};
}

// --- Names and tables -------------------------------------------------------

QString CaptionStyle::name(Look look)
{
    // These are display names, separate from the lower-case raw values stored in the record.
    static const char* const names[] = {"Bold",  "Impact", "Block",      "Boxed",
                                        "Rounded", "Serif", "Typewriter", "Subtitle"};
    return QString::fromLatin1(names[int(look)]);
}

QString CaptionStyle::summary(Look look)
{
    switch (look) {
    case Look::bold:
        return QStringLiteral("Big capitals, a few words at a time.");
    case Look::impact:
        return QStringLiteral("Tall, tightly packed capitals with a heavy edge.");
    case Look::block:
        return QStringLiteral("Capitals, with the spoken word on a block of colour.");
    case Look::boxed:
        return QStringLiteral("Words on a dark panel.");
    case Look::rounded:
        return QStringLiteral("Soft, rounded letters.");
    case Look::serif:
        return QStringLiteral("An italic serif, like a quotation.");
    case Look::typewriter:
        return QStringLiteral("Typewriter letters.");
    case Look::subtitle:
        return QStringLiteral("A quiet single line, like film subtitles.");
    }
    // Reached only for a value that no case above handles.
    return QString();
}

QString CaptionStyle::fontPostScriptName(Look look)
{
    return spec(look).fontPostScriptName;
}

// Fields in order are: PostScript name, full name, size, letter width, words, uppercase, drops
// punctuation, edge and block highlight. Boxed is the one look with a panel, and subtitle has the
// smallest size (0.042) with the most words (8).
CaptionLookSpec CaptionStyle::spec(Look look)
{
    using Edge = CaptionLookSpec::Edge;
    // Several looks share the heavy and demi-bold Avenir Next faces.
    const QString heavy = QStringLiteral("AvenirNext-Heavy");
    const QString heavyFull = QStringLiteral("Avenir Next Heavy");
    const QString demi = QStringLiteral("AvenirNext-DemiBold");
    const QString demiFull = QStringLiteral("Avenir Next Demi Bold");
    switch (look) {
    case Look::bold:
        return {heavy, heavyFull, 0.074, 0.7, 3, true, true, Edge::outline(0.085), false};
    case Look::impact:
        return {QStringLiteral("Impact"), QStringLiteral("Impact"), 0.08, 0.52, 3, true, true, Edge::outline(0.08),
                false};
    case Look::block:
        return {heavy, heavyFull, 0.066, 0.8, 3, true, true, Edge::outline(0.085), true};
    case Look::boxed:
        return {demi, demiFull, 0.05, 0.56, 5, false, true, Edge::panel(), false};
    case Look::rounded:
        return {QStringLiteral("ArialRoundedMTBold"), QStringLiteral("Arial Rounded MT Bold"), 0.064, 0.6, 4, false,
                true, Edge::outline(0.085), false};
    case Look::serif:
        return {QStringLiteral("Georgia-BoldItalic"), QStringLiteral("Georgia Bold Italic"), 0.058, 0.62, 5, false,
                false, Edge::outline(0.065), false};
    case Look::typewriter:
        return {QStringLiteral("AmericanTypewriter-Bold"), QStringLiteral("American Typewriter Bold"), 0.056, 0.62,
                4, false, true, Edge::outline(0.075), false};
    case Look::subtitle:
        return {demi, demiFull, 0.042, 0.54, 8, false, false, Edge::outline(0.06), false};
    }
    return {};
}

QString CaptionStyle::name(Animation animation)
{
    static const char* const names[] = {"None", "Pop", "Grow", "Rise"};
    return QString::fromLatin1(names[int(animation)]);
}

// These are fractions of the frame height. CaptionMetrics multiplies them by the height to get the
// centre line.
double CaptionStyle::placementCenterY(Placement placement)
{
    switch (placement) {
    case Placement::top:
        return 0.16;
    case Placement::middle:
        return 0.5;
    case Placement::lower:
        return 0.7;
    case Placement::bottom:
        return 0.86;
    }
    // For a value no case handles, the lower placement's height is used.
    return 0.7;
}

// Channels run from 0 to 255. None has no colour, which the metrics read as no block highlight.
std::optional<std::array<int, 3>> CaptionStyle::rgb(Highlight highlight)
{
    switch (highlight) {
    case Highlight::none:
        return std::nullopt;
    case Highlight::yellow:
        return std::array<int, 3>{255, 221, 0};
    case Highlight::green:
        return std::array<int, 3>{57, 255, 106};
    case Highlight::cyan:
        return std::array<int, 3>{64, 224, 255};
    case Highlight::pink:
        return std::array<int, 3>{255, 92, 168};
    }
    return std::nullopt;
}

double CaptionStyle::factor(Size size)
{
    // Multiplies the look's size. A large bold caption on a 1080 px shorter side is round(1.25 ×
    // 79.92) = 100 px.
    switch (size) {
    case Size::small:
        return 0.8;
    case Size::medium:
        return 1.0;
    case Size::large:
        return 1.25;
    }
    return 1.0;
}

// --- The caption style record -----------------------------------------------

namespace {

bool isAbsent(const QJsonValue& value)
{
    // A missing key and an explicit null are treated alike.
    return value.isUndefined() || value.isNull();
}

// A tolerant key: anything unreadable becomes the default.
template <typename E> E tolerantCase(const QJsonObject& object, const QString& key, E fallback)
{
    // A non-string and an unknown name both give the fallback, so these keys never stop a record
    // from loading.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return fallback;
    return CaptionStyle::fromRawValue<E>(value.toString()).value_or(fallback);
}

// A strict key: missing or null gives the default, anything else unreadable fails.
template <typename E> E strictCase(const QJsonObject& object, const QString& key, E fallback)
{
    const QJsonValue value = object.value(key);
    // Only absence gives the default. A number or an unknown name throws with this key's name.
    if (isAbsent(value))
        return fallback;
    if (!value.isString())
        throw RecordReadError(key);
    const std::optional<E> result = CaptionStyle::fromRawValue<E>(value.toString());
    if (!result)
        throw RecordReadError(key);
    return *result;
}

// A whole number as JSON writes it: a double without a fraction, within int.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 1.5, 1e10 and −3e9 are rejected, while 3.0 gives 3.
    if (number != std::floor(number) || number < double(INT_MIN) || number > double(INT_MAX))
        return std::nullopt;
    return int(number);
}

} // namespace

QJsonObject CaptionStyle::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("look"), rawValue(look));
    object.insert(QStringLiteral("animation"), rawValue(animation));
    object.insert(QStringLiteral("placement"), rawValue(placement));
    object.insert(QStringLiteral("highlight"), rawValue(highlight));
    object.insert(QStringLiteral("size"), rawValue(size));
    object.insert(QStringLiteral("reveal"), rawValue(reveal));
    object.insert(QStringLiteral("wordsAtATime"), wordsAtATime);
    // An unset customY is left out. fromJson then leaves customY at the style's default.
    if (customY)
        object.insert(QStringLiteral("customY"), *customY);
    object.insert(QStringLiteral("censorsSwearing"), censorsSwearing);
    object.insert(QStringLiteral("censoredText"), rawValue(censoredText));
    return object;
}

CaptionStyle CaptionStyle::fromJson(const QJsonValue& value)
{
    // A record that is not an object fails with an empty key, since no single key is at fault.
    if (!value.isObject())
        throw RecordReadError(QString());
    const QJsonObject object = value.toObject();
    CaptionStyle style;
    // The order in which keys are read decides which bad key is reported.
    style.look = tolerantCase(object, QStringLiteral("look"), Look::bold);
    style.placement = strictCase(object, QStringLiteral("placement"), Placement::lower);
    style.highlight = strictCase(object, QStringLiteral("highlight"), Highlight::yellow);
    style.size = strictCase(object, QStringLiteral("size"), Size::medium);
    style.reveal = strictCase(object, QStringLiteral("reveal"), Reveal::asSpoken);

    const QJsonValue words = object.value(QStringLiteral("wordsAtATime"));
    if (!isAbsent(words)) {
        const std::optional<int> number = wholeNumber(words);
        // A fraction, a string or an out-of-range number is an error here, not a default.
        if (!number)
            throw RecordReadError(QStringLiteral("wordsAtATime"));
        style.wordsAtATime = *number;
    }
    const QJsonValue custom = object.value(QStringLiteral("customY"));
    if (!isAbsent(custom)) {
        // Any number is accepted. Clamping happens only later, in centerY.
        if (!custom.isDouble())
            throw RecordReadError(QStringLiteral("customY"));
        style.customY = custom.toDouble();
    }

    // animation, censorsSwearing and censoredText never throw.
    style.animation = tolerantCase(object, QStringLiteral("animation"), Animation::none);
    const QJsonValue censors = object.value(QStringLiteral("censorsSwearing"));
    // Anything but a JSON true, including a missing key, leaves censoring off.
    style.censorsSwearing = censors.isBool() && censors.toBool();
    style.censoredText = tolerantCase(object, QStringLiteral("censoredText"), CensoredText::starred);
    return style;
}

size_t qHash(const CaptionStyle& style, size_t seed)
{
    // Whether customY is set is hashed apart from its value, so an unset position and a custom 0
    // hash differently.
    return qHashMulti(seed, int(style.look), int(style.animation), int(style.placement), int(style.highlight),
                      int(style.size), int(style.reveal), style.wordsAtATime, style.customY.has_value(),
                      style.customY.value_or(0), style.censorsSwearing, int(style.censoredText));
}
