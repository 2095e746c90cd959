#pragma once

// Measurements of exported files with the real ffmpeg: how loud the sound is
// over a stretch, and what one frame looks like.

#include <QImage>
#include <QString>

namespace ExportMeasure {

// The root mean square of the sound (mixed to mono) from `from` to `to`
// seconds; -1 when ffmpeg cannot decode it.
double soundLevel(const QString& path, double from, double to);

// The frame at `time` seconds, as decoded (RGB); null when ffmpeg cannot.
QImage frameAt(const QString& path, double time);

// The mean brightness (0 to 255) of the frame's pixels.
double meanBrightness(const QImage& image);

// How many pixels of the area differ from the same pixels of the other
// picture by more than `threshold` in any colour channel.
int changedPixels(const QImage& a, const QImage& b, const QRect& area, int threshold = 60);

// How many pixels are plainly pure green (a test logo's colour).
int greenPixels(const QImage& image);

} // namespace ExportMeasure
