#pragma once

// Helpers for tests of playback: a clip that shows its own frame number,
// reading that number back from a picture, and reading WAV files.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

namespace PlaybackSupport {

// A 320 × 240, 30 fps video of the given length whose every frame shows its
// own number in binary as eight vertical stripes (stripe i white when bit i
// is set), keyframes every second, with B-frames.
QString frameNumberedVideo(double seconds = 4);

// The frame number shown inside the given part of a picture; -1 when a stripe
// is neither clearly black nor clearly white.
int readFrameNumber(const QImage& picture, const QRectF& area);

// The samples of a 16-bit or float WAV file, first channel only, as -1…1.
struct Wave {
    int sampleRate = 0;
    QVector<float> samples;
};
Wave readWave(const QString& path);

} // namespace PlaybackSupport
