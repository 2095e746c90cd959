/*
 * Builds an ffprobe query that lists a file's streams as JSON, then reads the answer to decide
 * whether a stream copy into MP4 will work. The file passes only when its first video stream and
 * every audio stream use a codec from two fixed lists.
 */
#include "core/export/Mp4StreamCopy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Mp4StreamCopy {

QStringList probeArguments(const QString& path)
{
    return {QStringLiteral("-v"),           QStringLiteral("error"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type,codec_name"),
            QStringLiteral("-of"),           QStringLiteral("json"),
            path};
}

bool fits(const QByteArray& probeJson)
{
    // Codecs the MP4 muxer writes without experimental flags and players read.
    static const QStringList pictureCodecs{QStringLiteral("h264"), QStringLiteral("hevc"), QStringLiteral("av1"),
                                           QStringLiteral("vp9"), QStringLiteral("mpeg4")};
    static const QStringList soundCodecs{QStringLiteral("aac"), QStringLiteral("mp3"),  QStringLiteral("ac3"),
                                         QStringLiteral("eac3"), QStringLiteral("opus"), QStringLiteral("alac")};

    const QJsonDocument document = QJsonDocument::fromJson(probeJson);
    // Empty or malformed output, or a top-level array, fails here.
    if (!document.isObject())
        return false;
    bool hasPicture = false;
    for (const QJsonValue& value : document.object().value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        const QString codec = stream.value(QStringLiteral("codec_name")).toString();
        // Only the first video stream is judged; later ones are skipped, since the copy keeps just
        // the first picture.
        if (type == QStringLiteral("video") && !hasPicture) {
            if (!pictureCodecs.contains(codec))
                return false;
            hasPicture = true;
        } else if (type == QStringLiteral("audio") && !soundCodecs.contains(codec)) {
            return false;
        }
    }
    // A file with sound only gives false, even when its sound codecs fit.
    return hasPicture;
}

} // namespace Mp4StreamCopy
