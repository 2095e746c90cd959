/*
 * Draws a media file's sound as one PNG by running ffmpeg's showwavespic filter, then reads it
 * back as a QImage. generateNow finds ffmpeg and writes to a uniquely named temporary file. It
 * waits for the process under timeLimit and the optional cancel check, then loads the picture only
 * if the run succeeded. The temporary file is removed before any error is thrown. generate runs
 * the same work on a background thread with the default places and no cancel check.
 */
#include "library/WaveformGenerator.h"

#include "core/downloads/DownloadError.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "kit/Async.h"
#include <QThreadPool>
#include <QUuid>

#include <memory>

namespace WaveformGenerator {

QStringList arguments(const QString& input, const QString& output, int width, int height)
{
    // One frame is written at width×height, and -y lets ffmpeg overwrite the output without
    // asking.
    return {QStringLiteral("-i"),
            input,
            QStringLiteral("-filter_complex"),
            QStringLiteral("showwavespic=s=%1x%2:colors=#4A9EFF").arg(width).arg(height),
            QStringLiteral("-frames:v"),
            QStringLiteral("1"),
            QStringLiteral("-y"),
            output};
}

QImage generateNow(const QString& input, int width, int height, const BinaryManager::Places& places,
                   const std::function<bool()>& cancelled)
{
    const std::optional<QString> ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg, places);
    if (!ffmpeg)
        throw DownloadError::binaryNotFound(QStringLiteral("ffmpeg"));
    // A fresh uppercase UUID in the name keeps concurrent runs from sharing a file.
    const QString output = QDir::tempPath() + QStringLiteral("/waveform-")
                           + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    // An absolute input can never be taken for an option or a protocol.
    const ProcessResult result =
        ChildProcess::run(*ffmpeg, arguments(QFileInfo(input).absoluteFilePath(), output, width, height), timeLimit,
                          QProcessEnvironment(), cancelled);
    QImage image;
    if (result.succeeded())
        image.load(output, "PNG");
    // Removal comes before the throws below, so no outcome leaves the file behind.
    QFile::remove(output);
    // A process that never started reports its own error string rather than the generic message.
    if (result.failedToStart)
        throw DownloadError::processError(result.errorString);
    if (image.isNull())
        throw DownloadError::processError(QStringLiteral("Failed to generate waveform"));
    return image;
}

QFuture<QImage> generate(const QString& input, int width, int height)
{
    // The lambda captures the input by value so it outlives the caller's string.
    return Async::background([input, width, height] { return generateNow(input, width, height); });
}

} // namespace WaveformGenerator
