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

// A 320 × 240, 25 fps video with sound whose picture is four solid quarters
// (yellow, green / red, black), marked to be shown turned by the given
// degrees, as phones record upright clips.
QString quarteredVideo(int rotationDegrees, double seconds = 2);
// The quarters of a picture as the colour names above, left to right and
// top to bottom ("yellow green red black" for the unturned picture); "?" for a
// quarter that is none of them.
QString quarters(const QImage& picture);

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
