/*
 * Converts library index records to and from JSON and defines the text forms of ids and dates that
 * both directions share. toJson() writes every field and leaves absent optionals out. fromJson()
 * reads each key through RecordReader, which keeps only the first missing or mistyped key, then
 * checks the id and date texts. A record is therefore either read whole or refused with one
 * reason.
 */
#include "core/library/StoredClip.h"

#include <QRegularExpression>

#include <algorithm>

QString canonicalIdText(const QUuid& id)
{
    // QUuid writes lower case by default; the upper case here is what folder names and the index
    // both use.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString indexDateText(const QDateTime& date)
{
    QDateTime utc = date.toUTC();
    // Rebuilding the time from hours, minutes and seconds drops milliseconds, so they are cut
    // rather than rounded: 12:00:00.999 writes as 12:00:00Z.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseIndexDate(const QString& text)
{
    // The pattern refuses fractional seconds and anything short of a full date and time before
    // Qt's parser sees the text.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    // Matching the pattern is not enough: month 13 or hour 25 passes it but gives an invalid date.
    if (!date.isValid())
        return std::nullopt;
    // An offset can carry a date past year 9999 or before year 1 in UTC,
    // which the index could not hold: such a date is kept at the edge.
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    // Example: year 9999, December 31, 23:00 at offset -02:00 is past the last second in UTC, so
    // it becomes 9999-12-31T23:59:59Z.
    return std::clamp(date.toUTC(), first, last);
}

namespace {

void setOptional(QJsonObject& object, const char* key, const std::optional<double>& value)
{
    // Absent values leave the key out, which the optional readers in fromJson treat like null.
    if (value)
        object.insert(QLatin1String(key), *value);
}

// Reads one record, reporting the first key that fails.
class RecordReader {
public:
    explicit RecordReader(const QJsonObject& object) : m_object(object) {}

    QString problem;

    // Each reader still returns a default on failure, so fromJson can read all keys in a row and
    // check problem once at the end.
    QString string(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isString())
            fail(key, value);
        return value.toString();
    }
    double number(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isDouble())
            fail(key, value);
        return value.toDouble();
    }
    bool boolean(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isBool())
            fail(key, value);
        return value.toBool();
    }
    std::optional<double> optionalNumber(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isDouble())
            fail(key, value);
        return value.toDouble();
    }
    std::optional<QString> optionalString(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString())
            fail(key, value);
        return value.toString();
    }
    std::optional<bool> optionalBoolean(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isBool())
            fail(key, value);
        return value.toBool();
    }
    void fail(const char* key, const QJsonValue& value)
    {
        // Only the first failure is kept, so the reported key is the first in fromJson's reading
        // order, not in the file.
        if (!problem.isEmpty())
            return;
        // Undefined means the key is absent; null or any other type counts as the wrong type.
        problem = value.isUndefined() ? QStringLiteral("missing \"%1\"").arg(QLatin1String(key))
                                      : QStringLiteral("wrong type of \"%1\"").arg(QLatin1String(key));
    }

private:
    // A reference: the reader must not outlive the object, which fromJson holds in a local.
    const QJsonObject& m_object;
};

} // namespace

QJsonObject StoredClip::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), canonicalIdText(id));
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("fileName"), fileName);
    object.insert(QStringLiteral("duration"), duration);
    object.insert(QStringLiteral("isVideo"), isVideo);
    object.insert(QStringLiteral("formatExtension"), formatExtension);
    setOptional(object, "width", width);
    setOptional(object, "height", height);
    setOptional(object, "frameRate", frameRate);
    object.insert(QStringLiteral("hasAudio"), hasAudio);
    if (originalPath)
        object.insert(QStringLiteral("originalPath"), *originalPath);
    object.insert(QStringLiteral("addedAt"), indexDateText(addedAt));
    object.insert(QStringLiteral("isPinned"), isPinned);
    return object;
}

std::optional<StoredClip> StoredClip::fromJson(const QJsonValue& value, QString* problem)
{
    // When problem is null the reason is dropped and only the empty result remains.
    auto refuse = [problem](const QString& why) -> std::optional<StoredClip> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (!value.isObject())
        return refuse(QStringLiteral("not an object"));
    const QJsonObject object = value.toObject();
    RecordReader reader(object);

    StoredClip clip;
    const QString idText = reader.string("id");
    clip.title = reader.string("title");
    clip.fileName = reader.string("fileName");
    clip.duration = reader.number("duration");
    clip.isVideo = reader.boolean("isVideo");
    clip.formatExtension = reader.string("formatExtension");
    clip.width = reader.optionalNumber("width");
    clip.height = reader.optionalNumber("height");
    clip.frameRate = reader.optionalNumber("frameRate");
    clip.hasAudio = reader.boolean("hasAudio");
    clip.originalPath = reader.optionalString("originalPath");
    const QString dateText = reader.string("addedAt");
    // isPinned may be missing or null and then reads as false.
    clip.isPinned = reader.optionalBoolean("isPinned").value_or(false);
    if (!reader.problem.isEmpty())
        return refuse(reader.problem);

    clip.id = QUuid::fromString(idText);
    // fromString gives a null UUID for unreadable text, so nilId tells a nil id that was actually
    // written apart from bad text; the length of 36 keeps only the dashed form without braces.
    const bool nilId = idText == QLatin1String("00000000-0000-0000-0000-000000000000");
    if (idText.size() != 36 || (clip.id.isNull() && !nilId))
        return refuse(QStringLiteral("\"id\" is not a UUID"));
    const std::optional<QDateTime> added = parseIndexDate(dateText);
    if (!added)
        return refuse(QStringLiteral("\"addedAt\" is not an ISO 8601 date"));
    clip.addedAt = *added;
    return clip;
}
