/*
 * Converts timeline clips to and from their JSON records and hashes them. toJson writes both ids
 * as upper-case braceless UUID text and leaves the reframe key out when there is no framing.
 * fromJson reads the same keys back. It requires both UUIDs and both numbers, and treats a missing
 * or null reframe as none. Any other shape throws SequenceFormatError naming the offending key.
 */
#include "core/sequence/TimelineClip.h"

#include "core/sequence/SequenceFormatError.h"

#include <QHashFunctions>

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject TimelineClip::toJson() const
{
    QJsonObject object;
    object[QStringLiteral("id")] = uuidText(id);
    object[QStringLiteral("sourceID")] = uuidText(sourceID);
    object[QStringLiteral("inPoint")] = inPoint;
    object[QStringLiteral("outPoint")] = outPoint;
    if (reframe)
        object[QStringLiteral("reframe")] = reframe->toJson();
    return object;
}

namespace {

QUuid requiredUuid(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw SequenceFormatError(QStringLiteral("\"%1\" is missing or not text").arg(key));
    const QUuid id = QUuid::fromString(value.toString());
    // Only the bare 36-character form passes, so braced text that fromString also parses is
    // refused, as is the null UUID.
    if (id.isNull() || value.toString().size() != 36)
        throw SequenceFormatError(QStringLiteral("\"%1\" is not a UUID").arg(key));
    return id;
}

double requiredNumber(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // isDouble holds for every JSON number, integers included, so "inPoint": 2 reads as 2.0.
    if (!value.isDouble())
        throw SequenceFormatError(QStringLiteral("\"%1\" is missing or not a number").arg(key));
    return value.toDouble();
}

} // namespace

TimelineClip TimelineClip::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        throw SequenceFormatError(QStringLiteral("a timeline clip is not an object"));
    const QJsonObject object = value.toObject();
    TimelineClip clip;
    clip.id = requiredUuid(object, QStringLiteral("id"));
    clip.sourceID = requiredUuid(object, QStringLiteral("sourceID"));
    clip.inPoint = requiredNumber(object, QStringLiteral("inPoint"));
    clip.outPoint = requiredNumber(object, QStringLiteral("outPoint"));
    const QJsonValue reframe = object.value(QStringLiteral("reframe"));
    // Absent and null both mean no framing; any other non-object throws, as does an object that
    // Reframe::fromJson turns into none.
    if (!reframe.isNull() && !reframe.isUndefined()) {
        if (!reframe.isObject())
            throw SequenceFormatError(QStringLiteral("\"reframe\" is not an object"));
        clip.reframe = Reframe::fromJson(reframe.toObject());
        if (!clip.reframe)
            throw SequenceFormatError(QStringLiteral("\"reframe\" is not a framing"));
    }
    return clip;
}

size_t qHash(const TimelineClip& clip, size_t seed)
{
    // +0.0 folds negative zero into positive zero.
    seed = qHashMulti(seed, clip.id, clip.sourceID, clip.inPoint + 0.0, clip.outPoint + 0.0, clip.reframe.has_value());
    // The has_value flag is already in the seed, so a clip without framing and one with framing
    // hash apart even before the framing is mixed in.
    return clip.reframe ? qHashMulti(seed, *clip.reframe) : seed;
}
