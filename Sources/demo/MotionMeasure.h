#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionStyle.h"

#include <QList>
#include <QString>

#include <optional>

// When a caption word's animation begins, in whole video frames, and which
// frames after it show the motion: the arithmetic of the caption-motion
// scenario, apart from the windows so it can be checked on its own.
namespace MotionMeasure {

// The moment of the clip whose caption is studied.
constexpr double studiedTime = 2.9;
// Frames after the onset frame that are pictured.
inline const QList<int> frameOffsets{1, 2, 4};
// The rate assumed for a file without a picture.
constexpr double defaultFrameRate = 30;

// The first cue that has started by the time and not yet ended.
std::optional<CaptionCue> cueAt(const QList<CaptionCue>& cues, double time = studiedTime);

// The word whose motion is studied: the first when a whole cue rises at
// once (the cue moves, not its words) or the cue has one word, else the second.
int studiedWord(CaptionStyle::Animation animation, CaptionStyle::Reveal reveal, const CaptionCue& cue);

// The first frame at or after the moment.
long long onsetFrame(double moment, double frameRate);

// Of onset + 1, + 2 and + 4, those whose time lies before the cue's end.
QList<long long> picturedFrames(long long onset, double frameRate, double cueEnd);

struct Measurement {
    CaptionCue cue;
    int word = 0;
    double moment = 0;
    long long onset = 0;
    QList<long long> frames;
};

// The whole measurement of one style's cues; none without a cue at the studied time.
std::optional<Measurement> measure(const QList<CaptionCue>& cues, const CaptionStyle& style, double frameRate);

// "[demo] motion: <preset> fps <rate> “<cue>” word <n> began <moment> frames <f1>,<f2>,…"
QString line(const QString& preset, double frameRate, const Measurement& measurement);

} // namespace MotionMeasure
