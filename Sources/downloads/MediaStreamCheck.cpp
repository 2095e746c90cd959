/*
 * Builds ffprobe command lines and reads what a finished run printed: ffprobePath picks the
 * binary, streamArguments and durationArguments give the arguments, and hasMediaStream and
 * duration interpret the ProcessResult. The caller runs the process between those steps; nothing
 * here starts it or keeps state.
 */
#include "downloads/MediaStreamCheck.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace MediaStreamCheck {

std::optional<QString> ffprobePath(const std::optional<QString>& ffmpegPath)
{
    if (ffmpegPath) {
        // Looks in the folder of the given ffmpeg, so /opt/x/ffmpeg leads to /opt/x/ffprobe; only
        // an executable regular file there is taken, else the search path is tried.
        const QFileInfo beside(QFileInfo(*ffmpegPath).absolutePath() + QStringLiteral("/ffprobe"));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

QStringList streamArguments(const QString& filePath)
{
    // "file:" keeps a name with a colon from being read as a protocol.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
            QStringLiteral("file:") + QFileInfo(filePath).absoluteFilePath()};
}

bool hasMediaStream(const ProcessResult& result)
{
    if (!result.succeeded())
        return false;
    // csv=p=0 prints one stream kind per line, so a file whose only lines are, say, subtitle or
    // data reads as holding no media.
    for (const QByteArray& line : result.standardOutput.split('\n')) {
        const QByteArray kind = line.trimmed();
        if (kind == "video" || kind == "audio")
            return true;
    }
    return false;
}

QStringList durationArguments(const QString& url)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-protocol_whitelist"),
            QStringLiteral("http,https,tcp,tls,crypto"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), url};
}

std::optional<double> duration(const ProcessResult& result)
{
    if (!result.succeeded())
        return std::nullopt;
    bool ok = false;
    // Empty or non-numeric output leaves ok false, and then no duration is returned.
    const double seconds = result.standardOutput.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0)
        return std::nullopt;
    return seconds;
}

} // namespace MediaStreamCheck
