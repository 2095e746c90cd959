#pragma once

#include "kit/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <optional>

// The small ffprobe runs of the downloads: whether a downloaded file holds any
// audio or video at all (yt-dlp can exit 0 and leave an empty or broken file),
// and the length of a preview stream when the details carry none.
namespace MediaStreamCheck {

// ffprobe beside the given ffmpeg, else the one on the search path.
std::optional<QString> ffprobePath(const std::optional<QString>& ffmpegPath);

// Arguments that list the stream kinds of a local file, one per line.
QStringList streamArguments(const QString& filePath);
// Whether that run found an audio or video stream.
bool hasMediaStream(const ProcessResult& result);

// Arguments that print the duration of the media at a web address; only web
// protocols are allowed, so a playlist cannot point ffprobe at local files.
QStringList durationArguments(const QString& url);
// The duration that run printed, when finite and above 0.
std::optional<double> duration(const ProcessResult& result);

// Seconds ffprobe may take before it is stopped.
inline constexpr int timeoutMilliseconds = 30000;

} // namespace MediaStreamCheck
