/*
 * Keeps hardware-encoder probe results in JSON shaped as {"builds": {identity: {"encoder": name or
 * null}}}. buildIdentity makes the key, recall reads an answer from the file's bytes, and remember
 * returns new bytes for the caller to write. None of these functions touches the disk.
 */
#include "core/export/EncoderProbeCache.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace {

const QString buildsKey = QStringLiteral("builds");
const QString encoderKey = QStringLiteral("encoder");

// Unparsable bytes, or a top level that is not an object, give an empty object. A damaged file
// therefore reads as knowing no build, and remember rebuilds it from scratch.
QJsonObject builds(const QByteArray& file)
{
    const QJsonDocument document = QJsonDocument::fromJson(file);
    return document.isObject() ? document.object().value(buildsKey).toObject() : QJsonObject();
}

} // namespace

namespace EncoderProbeCache {

QString buildIdentity(const QByteArray& versionOutput)
{
    QByteArray version;
    QByteArray configuration;
    for (const QByteArray& raw : versionOutput.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Lines are trimmed first, and only the first match of each kind counts. A missing
        // configuration line hashes as empty.
        if (version.isEmpty() && line.startsWith("ffmpeg version "))
            version = line;
        else if (configuration.isEmpty() && line.startsWith("configuration:"))
            configuration = line;
    }
    if (version.isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(version + '\n' + configuration, QCryptographicHash::Sha256).toHex());
}

// There are three outcomes. An outer nothing means unknown, so probe again. An empty inner value
// means probed with no hardware encoder working. Otherwise the value is the encoder. A stored null
// gives the middle case; a name not among the current candidates gives the first.
std::optional<std::optional<HardwareEncoder>> recall(const QByteArray& file, const QString& build)
{
    if (build.isEmpty())
        return std::nullopt;
    const QJsonValue entry = builds(file).value(build);
    if (!entry.isObject())
        return std::nullopt;
    const QJsonValue encoder = entry.toObject().value(encoderKey);
    if (encoder.isNull())
        return std::optional<HardwareEncoder>();
    if (!encoder.isString())
        return std::nullopt;
    for (const HardwareEncoder& candidate : VideoEncoder::hardwareCandidates())
        if (candidate.name == encoder.toString())
            return std::optional<HardwareEncoder>(candidate);
    return std::nullopt;
}

QByteArray remember(const QByteArray& file, const QString& build, const std::optional<HardwareEncoder>& encoder)
{
    QJsonObject known = builds(file);
    // Inserting under the same build replaces its earlier answer.
    known.insert(build, QJsonObject{{encoderKey, encoder ? QJsonValue(encoder->name) : QJsonValue(QJsonValue::Null)}});
    return QJsonDocument(QJsonObject{{buildsKey, known}}).toJson();
}

} // namespace EncoderProbeCache
