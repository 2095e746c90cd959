#pragma once

#include "kit/BinaryManager.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// Has ffmpeg draw the sound of a media file as one wide picture.
namespace WaveformGenerator {

// The ffmpeg arguments that draw `input`'s sound into `output`.
QStringList arguments(const QString& input, const QString& output, int width, int height);

// Blocks while ffmpeg runs (with a time limit). Throws
// DownloadError::binaryNotFound("ffmpeg") when there is no ffmpeg,
// DownloadError::processError("Failed to generate waveform") when it fails or
// leaves no readable picture. The temporary picture is always removed.
// `cancelled`, when given, ends ffmpeg at once once it says so (a failure then).
QImage generateNow(const QString& input, int width, int height,
                   const BinaryManager::Places& places = BinaryManager::Places::current(),
                   const std::function<bool()>& cancelled = {});

// The same on the thread pool; the future carries the DownloadError.
QFuture<QImage> generate(const QString& input, int width, int height);

constexpr int timeLimit = 300000;

} // namespace WaveformGenerator
