/*
 * Writes a rectangle as four numeric keys and reads it back strictly: each key goes through
 * JsonNumbers::required, and one missing or non-number key rejects the whole record.
 */
#include "core/reframe/UnitRect.h"

#include "core/reframe/JsonNumbers.h"

QJsonObject UnitRect::toJson() const
{
    return QJsonObject{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

std::optional<UnitRect> UnitRect::fromJson(const QJsonObject& object)
{
    const auto x = JsonNumbers::required(object, QStringLiteral("x"));
    const auto y = JsonNumbers::required(object, QStringLiteral("y"));
    const auto width = JsonNumbers::required(object, QStringLiteral("width"));
    const auto height = JsonNumbers::required(object, QStringLiteral("height"));
    // Values are not range-checked, so negatives or values over 1 are kept.
    if (!x || !y || !width || !height)
        return std::nullopt;
    return UnitRect{*x, *y, *width, *height};
}
