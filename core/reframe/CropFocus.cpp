/*
 * Stores a crop focus as a three-number JSON object and reads it back, giving nothing when
 * JsonNumbers::required yields nothing for any key. qHash combines the same three fields that
 * operator== compares, so equal foci hash alike.
 */
#include "core/reframe/CropFocus.h"

#include "core/reframe/JsonNumbers.h"

QJsonObject CropFocus::toJson() const
{
    return QJsonObject{{QStringLiteral("centerX"), centerX},
                       {QStringLiteral("centerY"), centerY},
                       {QStringLiteral("zoom"), zoom}};
}

std::optional<CropFocus> CropFocus::fromJson(const QJsonObject& object)
{
    const auto centerX = JsonNumbers::required(object, QStringLiteral("centerX"));
    const auto centerY = JsonNumbers::required(object, QStringLiteral("centerY"));
    const auto zoom = JsonNumbers::required(object, QStringLiteral("zoom"));
    if (!centerX || !centerY || !zoom)
        return std::nullopt;
    return CropFocus{*centerX, *centerY, *zoom};
}

size_t qHash(const CropFocus& focus, size_t seed)
{
    return qHashMulti(seed, focus.centerX, focus.centerY, focus.zoom);
}
