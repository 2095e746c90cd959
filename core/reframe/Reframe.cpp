/*
 * Implements the framing value: copying it onto another canvas, clamping the face share and zoom
 * into their ranges, and converting it to and from a JSON record. fromJson starts from the
 * defaults and overrides each present key, failing the whole read on the first value of the wrong
 * kind, while toJson always writes every key. ReframeStyles maps the style enum to the raw strings
 * used in the record, and qHash combines the same seven fields that operator== compares.
 */
#include "core/reframe/Reframe.h"

#include <algorithm>

Reframe Reframe::on(CanvasShape shape) const
{
    Reframe copy = *this;
    copy.canvas = shape;
    return copy;
}

double Reframe::clampFaceFraction(double fraction)
{
    // Written as a negated comparison so that NaN also falls to the minimum; 0.1 gives 0.2 and 0.9
    // gives 0.8.
    if (!(fraction > faceFractionMin))
        return faceFractionMin;
    if (fraction > faceFractionMax)
        return faceFractionMax;
    return fraction;
}

double Reframe::clampZoom(double zoom)
{
    // The same pattern: NaN or 0.5 gives 1, and 12 gives 10.
    if (!(zoom > zoomMin))
        return zoomMin;
    if (zoom > zoomMax)
        return zoomMax;
    return zoom;
}

double Reframe::clampedFaceFraction() const
{
    return clampFaceFraction(faceFraction);
}

double Reframe::faceFractionDraggingDivider(double by, double from) const
{
    // Face on top, dragging down by 0.1 from 0.38 gives 0.48; with the face below, the same drag
    // gives 0.28; either result is then clamped into 0.2…0.8.
    return clampFaceFraction(faceOnTop ? from + by : from - by);
}

QJsonObject Reframe::toJson() const
{
    return QJsonObject{{QStringLiteral("canvas"), CanvasShapes::rawValue(canvas)},
                       {QStringLiteral("style"), ReframeStyles::rawValue(style)},
                       {QStringLiteral("fill"), fill.toJson()},
                       {QStringLiteral("face"), face.toJson()},
                       {QStringLiteral("game"), game.toJson()},
                       {QStringLiteral("faceFraction"), faceFraction},
                       {QStringLiteral("faceOnTop"), faceOnTop}};
}

namespace {

// A key counts as absent when it is missing or null.
bool absent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// False only for a present value that is not an object or not a complete box; an absent key leaves
// the default box in place and counts as success.
bool readBox(const QJsonObject& object, const QString& key, CropFocus& box)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return true;
    if (!value.isObject())
        return false;
    const auto read = CropFocus::fromJson(value.toObject());
    if (!read)
        return false;
    box = *read;
    return true;
}

} // namespace

std::optional<Reframe> Reframe::fromJson(const QJsonObject& object)
{
    Reframe reframe;

    const QJsonValue canvas = object.value(QStringLiteral("canvas"));
    if (!absent(canvas)) {
        // A non-string value and an unknown name both give nothing, and either fails the whole
        // read.
        const auto shape = canvas.isString() ? CanvasShapes::fromRawValue(canvas.toString()) : std::nullopt;
        if (!shape)
            return std::nullopt;
        reframe.canvas = *shape;
    }

    const QJsonValue style = object.value(QStringLiteral("style"));
    if (!absent(style)) {
        const auto read = style.isString() ? ReframeStyles::fromRawValue(style.toString()) : std::nullopt;
        if (!read)
            return std::nullopt;
        reframe.style = *read;
    }

    // Short-circuits at the first bad box; the partly filled result is then discarded.
    if (!readBox(object, QStringLiteral("fill"), reframe.fill) || !readBox(object, QStringLiteral("face"), reframe.face)
        || !readBox(object, QStringLiteral("game"), reframe.game))
        return std::nullopt;

    const QJsonValue fraction = object.value(QStringLiteral("faceFraction"));
    if (!absent(fraction)) {
        if (!fraction.isDouble())
            return std::nullopt;
        // Stored unclamped; readers clamp it through clampedFaceFraction.
        reframe.faceFraction = fraction.toDouble();
    }

    const QJsonValue onTop = object.value(QStringLiteral("faceOnTop"));
    if (!absent(onTop)) {
        if (!onTop.isBool())
            return std::nullopt;
        reframe.faceOnTop = onTop.toBool();
    }
    return reframe;
}

namespace ReframeStyles {

QString rawValue(Reframe::Style style)
{
    switch (style) {
    case Reframe::Style::fill:
        return QStringLiteral("fill");
    case Reframe::Style::split:
        return QStringLiteral("split");
    case Reframe::Style::blur:
        return QStringLiteral("blur");
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer; it
    // falls back to the fill name.
    return QStringLiteral("fill");
}

std::optional<Reframe::Style> fromRawValue(const QString& raw)
{
    // Matches against each case's raw name; QString comparison is case-sensitive, so "Fill" is
    // unknown.
    for (Reframe::Style style : allCases()) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

QList<Reframe::Style> allCases()
{
    return {Reframe::Style::fill, Reframe::Style::split, Reframe::Style::blur};
}

} // namespace ReframeStyles

size_t qHash(const Reframe& reframe, size_t seed)
{
    // Enums are hashed as ints; since these are exactly the fields operator== compares, equal
    // framings hash equally.
    return qHashMulti(seed, static_cast<int>(reframe.canvas), static_cast<int>(reframe.style), reframe.fill,
                      reframe.face, reframe.game, reframe.faceFraction, reframe.faceOnTop);
}
