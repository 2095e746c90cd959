/*
 * Turns one style's caption cues into the frames worth picturing for its motion. measure finds the
 * cue showing at the studied time, picks the word to watch and takes that word's start from
 * CaptionAnimator. It rounds the start up to a whole frame and keeps the frames one, two and four
 * after it that still fall inside the cue. line formats the result for the debug log, and nothing
 * here holds state.
 */
#include "demo/MotionMeasure.h"

#include "core/captions/CaptionAnimator.h"

#include <QStringList>

#include <cmath>

namespace MotionMeasure {

std::optional<CaptionCue> cueAt(const QList<CaptionCue>& cues, double time)
{
    for (const CaptionCue& cue : cues)
        if (cue.start <= time && cue.end > time)
            return cue;
    return std::nullopt;
}

int studiedWord(CaptionStyle::Animation animation, CaptionStyle::Reveal reveal, const CaptionCue& cue)
{
    if (animation == CaptionStyle::Animation::rise && reveal == CaptionStyle::Reveal::together)
        return 0;
    // A cue with two or more words uses index 1; with one word the only valid index, 0, is used.
    return cue.words.size() >= 2 ? 1 : 0;
}

long long onsetFrame(double moment, double frameRate)
{
    // Rounded up so the onset frame never shows the word before its moment: 2.95 s at 30 fps is
    // frame 88.5, which becomes 89.
    return static_cast<long long>(std::ceil(moment * frameRate));
}

QList<long long> picturedFrames(long long onset, double frameRate, double cueEnd)
{
    QList<long long> frames;
    for (const int offset : frameOffsets) {
        const long long frame = onset + offset;
        // A frame's time is frame / rate. With onset 89 at 30 fps and a cue ending at 3.05 s,
        // frames 90 (3.00 s) and 91 (3.03 s) stay and 93 (3.10 s) is dropped.
        if (double(frame) / frameRate < cueEnd)
            frames.append(frame);
    }
    return frames;
}

std::optional<Measurement> measure(const QList<CaptionCue>& cues, const CaptionStyle& style, double frameRate)
{
    const std::optional<CaptionCue> cue = cueAt(cues);
    // A cue with no words has no word to time, so it is treated as no cue at all.
    if (!cue || cue->words.isEmpty())
        return std::nullopt;
    Measurement measurement;
    measurement.cue = *cue;
    measurement.word = studiedWord(style.animation, style.reveal, *cue);
    measurement.moment = CaptionAnimator::momentStart(measurement.word, *cue);
    measurement.onset = onsetFrame(measurement.moment, frameRate);
    measurement.frames = picturedFrames(measurement.onset, frameRate, cue->end);
    return measurement;
}

QString line(const QString& preset, double frameRate, const Measurement& measurement)
{
    QStringList frames;
    for (const long long frame : measurement.frames)
        frames.append(QString::number(frame));
    // Joined piece by piece: the cue's words are the speaker's and may hold "%".
    return QStringLiteral("[demo] motion: ") + preset + QStringLiteral(" fps ") + QString::asprintf("%.2f", frameRate) +
           QStringLiteral(" “") + measurement.cue.text() + QStringLiteral("” word ") + QString::number(measurement.word) +
           QStringLiteral(" began ") + QString::asprintf("%.2f", measurement.moment) + QStringLiteral(" frames ") +
           frames.join(QLatin1Char(','));
}

} // namespace MotionMeasure
