/*
 * Reads and writes a headline as a JSON object with a required text string and an optional numeric
 * position, throwing RecordReadError that names the bad key.
 */
#include "core/captions/Headline.h"

#include "core/captions/RecordReadError.h"

#include <QHashFunctions>

QJsonObject Headline::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("text"), text);
    if (position)
        object.insert(QStringLiteral("position"), *position);
    return object;
}

Headline Headline::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        throw RecordReadError(QString());
    const QJsonObject object = value.toObject();
    const QJsonValue text = object.value(QStringLiteral("text"));
    if (!text.isString())
        throw RecordReadError(QStringLiteral("text"));
    Headline headline(text.toString());
    const QJsonValue position = object.value(QStringLiteral("position"));
    // A missing or null position leaves the default place; any other value that is not a number is
    // an error.
    if (!position.isUndefined() && !position.isNull()) {
        if (!position.isDouble())
            throw RecordReadError(QStringLiteral("position"));
        headline.position = position.toDouble();
    }
    return headline;
}

size_t qHash(const Headline& headline, size_t seed)
{
    // Hashing has_value as well keeps "no position" apart from a position of 0.
    return qHashMulti(seed, headline.text, headline.position.has_value(), headline.position.value_or(0));
}
