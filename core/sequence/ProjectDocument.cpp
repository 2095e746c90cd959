/*
 * Encodes a project as an indented JSON object and decodes it back, throwing SequenceFormatError
 * naming the offending key on any malformed field. Dates are written in UTC to whole seconds and
 * read back only in that exact form. decode first checks the required keys (version, id, name,
 * both dates, clips), then reads canvas, captionsOn, captionStyle and headline only when present,
 * so records without them keep the defaults. Errors from the caption style and headline readers
 * are rethrown as format errors carrying the key they report.
 */
#include "core/sequence/ProjectDocument.h"

#include "core/captions/RecordReadError.h"
#include "core/sequence/SequenceFormatError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString dateText(const QDateTime& date)
{
    QDateTime utc = date.toUTC();
    // Milliseconds are dropped so the text ends in whole seconds with a Z, the only form
    // requiredDate accepts; 10:15:07.250 becomes 10:15:07Z.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(Qt::ISODate);
}

QDateTime requiredDate(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw SequenceFormatError(QStringLiteral("\"%1\" is missing or not text").arg(key));
    // Both the pattern and Qt's parser must accept the text: the pattern rejects offsets,
    // fractions of a second and a missing Z, while the parser rejects impossible values such as
    // month 13.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!form.match(value.toString()).hasMatch() || !date.isValid())
        throw SequenceFormatError(QStringLiteral("\"%1\" is not a date").arg(key));
    return date.toUTC();
}

} // namespace

// Both timestamps start at the same moment; fields not passed in, such as version and headline,
// keep their defaults.
ProjectDocument ProjectDocument::make(const QUuid& id, const QString& name, const QList<TimelineClip>& clips,
                                      CanvasShape canvas, bool captionsOn, const CaptionStyle& captionStyle, const QDateTime& now)
{
    ProjectDocument document;
    document.id = id;
    document.name = name;
    document.clips = clips;
    document.canvas = canvas;
    document.captionsOn = captionsOn;
    document.captionStyle = captionStyle;
    document.createdAt = now;
    document.modifiedAt = now;
    return document;
}

QByteArray ProjectDocument::encode() const
{
    QJsonArray clipArray;
    for (const TimelineClip& clip : clips)
        clipArray.append(clip.toJson());
    QJsonObject object;
    object[QStringLiteral("version")] = version;
    object[QStringLiteral("id")] = uuidText(id);
    object[QStringLiteral("name")] = name;
    object[QStringLiteral("createdAt")] = dateText(createdAt);
    object[QStringLiteral("modifiedAt")] = dateText(modifiedAt);
    object[QStringLiteral("clips")] = clipArray;
    object[QStringLiteral("canvas")] = CanvasShapes::rawValue(canvas);
    object[QStringLiteral("captionsOn")] = captionsOn;
    object[QStringLiteral("captionStyle")] = captionStyle.toJson();
    object[QStringLiteral("headline")] = headline.toJson();
    // QJsonObject keeps its keys sorted.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

ProjectDocument ProjectDocument::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        throw SequenceFormatError(QStringLiteral("not a JSON object"));
    const QJsonObject object = json.object();

    ProjectDocument document;
    const QJsonValue version = object.value(QStringLiteral("version"));
    // A fractional value such as 2.5 does not equal its integer reading, so it is rejected.
    if (!version.isDouble() || version.toDouble() != static_cast<double>(version.toInteger()))
        throw SequenceFormatError(QStringLiteral("\"version\" is missing or not a whole number"));
    document.version = version.toInteger();

    const QJsonValue id = object.value(QStringLiteral("id"));
    // Parsed before the type check; a non-string reads as empty text and so gives a null id, which
    // the check below still catches.
    document.id = QUuid::fromString(id.toString());
    // Only the 36-character hyphenated form passes; the braced form that QUuid also parses is 38
    // characters and fails the length check.
    if (!id.isString() || id.toString().size() != 36 || document.id.isNull())
        throw SequenceFormatError(QStringLiteral("\"id\" is missing or not a UUID"));

    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isString())
        throw SequenceFormatError(QStringLiteral("\"name\" is missing or not text"));
    document.name = name.toString();
    document.createdAt = requiredDate(object, QStringLiteral("createdAt"));
    document.modifiedAt = requiredDate(object, QStringLiteral("modifiedAt"));

    const QJsonValue clips = object.value(QStringLiteral("clips"));
    if (!clips.isArray())
        throw SequenceFormatError(QStringLiteral("\"clips\" is missing or not a list"));
    for (const QJsonValue& clip : clips.toArray())
        document.clips.append(TimelineClip::fromJson(clip));

    const QJsonValue canvas = object.value(QStringLiteral("canvas"));
    // Absent or null keeps the default canvas; any other value must be a known shape name given as
    // text.
    if (!canvas.isNull() && !canvas.isUndefined()) {
        const std::optional<CanvasShape> shape = CanvasShapes::fromRawValue(canvas.toString());
        if (!canvas.isString() || !shape)
            throw SequenceFormatError(QStringLiteral("\"canvas\" names no shape"));
        document.canvas = *shape;
    }

    const QJsonValue captionsOn = object.value(QStringLiteral("captionsOn"));
    if (!captionsOn.isNull() && !captionsOn.isUndefined()) {
        if (!captionsOn.isBool())
            throw SequenceFormatError(QStringLiteral("\"captionsOn\" is not true or false"));
        document.captionsOn = captionsOn.toBool();
    }
    // Only RecordReadError is translated, and the key it reports goes into the message.
    try {
        const QJsonValue style = object.value(QStringLiteral("captionStyle"));
        if (!style.isNull() && !style.isUndefined())
            document.captionStyle = CaptionStyle::fromJson(style);
        const QJsonValue headline = object.value(QStringLiteral("headline"));
        if (!headline.isNull() && !headline.isUndefined())
            document.headline = Headline::fromJson(headline);
    } catch (const RecordReadError& error) {
        throw SequenceFormatError(QStringLiteral("a bad caption style or headline (%1)").arg(error.key()));
    }
    return document;
}
