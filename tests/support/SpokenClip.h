#pragma once

// A short clip of speech over a still picture, for the export tests that burn
// captions and mute swear words: espeak-ng reads a fixed sentence over the
// astronaut photograph. Made once and cached with the other media fixtures.

#include "core/captions/Transcript.h"

#include <QList>
#include <QString>

namespace SpokenClip {

constexpr int width = 640;
constexpr int height = 360;
constexpr double seconds = 4;

// The MP4 (H.264, AAC); "" when it could not be made (the test has failed then).
QString path();

// The sentence's words with their times in the clip, as measured from the
// speech ("shit" is the one swear word).
QList<TranscriptWord> words();

// A clip for the runs that listen for themselves: the same picture with a
// voice saying "Oh shit, this is bad." twice, once in each half, read so that
// the recogniser hears the swear word both times. Nothing is said after
// swearingSeconds − 0.5.
constexpr double swearingSeconds = 5;
QString heardSwearing();

} // namespace SpokenClip
