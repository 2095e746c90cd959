#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Strict reading of numbers in the reframing records: a key that must hold a
// number gives nothing when it is missing, null or of another type.
namespace JsonNumbers {

inline std::optional<double> required(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace JsonNumbers
