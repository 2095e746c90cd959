#pragma once

#include <QString>

// The black clip with silent sound that stands in for a gap of a sequence, or
// for the picture of a piece that has none, or the sound of one that has
// none: a minute of 16 × 16 black at 30 frames a second with silent stereo
// sound at 48 kHz, made once with ffmpeg and kept in the cache folder. Longer
// stretches repeat it.
namespace SequenceFiller {

inline constexpr double length = 60;

// Where the clip is kept.
QString path();

// The clip, made first when missing; blocks while ffmpeg runs, so it is for
// worker threads. Throws DownloadError when ffmpeg is missing or fails.
QString ensureNow();

} // namespace SequenceFiller
