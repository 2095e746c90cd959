#pragma once

// Media fixtures of the clip library tests, made with the real ffmpeg.

#include <QString>

namespace LibraryMedia {

// 320 × 240 silent video marked to be shown with a quarter turn.
QString rotatedVideo();
// An MP3 with attached cover art.
QString mp3WithCover();

// Files that hold nothing to play, made in `folder` under the given name.
QString textFile(const QString& folder, const QString& name);
QString emptyFile(const QString& folder, const QString& name);
// A Matroska file whose only stream is subtitles: a length, no picture, no sound.
QString subtitlesOnly(const QString& folder, const QString& name);

// Copies a fixture into `folder` under a new name; the copy's path.
QString copyOf(const QString& fixture, const QString& folder, const QString& name);

} // namespace LibraryMedia
