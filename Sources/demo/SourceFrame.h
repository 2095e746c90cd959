#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

// One frame of a media file at its full size, read by ffmpeg off the main
// thread: none when there is no ffmpeg or no picture at that time.
namespace SourceFrame {

QFuture<std::optional<QImage>> at(QString filePath, double seconds, int fullSide);

} // namespace SourceFrame
