#pragma once

#include "core/sequence/TimelineClip.h"

#include <QList>

#include <optional>

// The pure rules over a sequence of pieces played end to end: lengths,
// locating a moment, splitting and trimming with a minimum length. Source
// time is seconds inside a piece's library clip; sequence time is seconds from
// the start of the sequence.
namespace SequenceEditing {

// The shortest piece a split or a trim may leave.
inline constexpr double minimumClipDuration = 0.1;

struct Location {
    qsizetype index = 0;
    double sourceTime = 0;
    bool operator==(const Location&) const = default;
};

struct SplitResult {
    QList<TimelineClip> clips;
    QUuid rightID;
};

double totalDuration(const QList<TimelineClip>& clips);
std::optional<double> startTime(const QUuid& id, const QList<TimelineClip>& clips);
// The piece that plays at a sequence time; a border belongs to the later piece,
// the very end (within 1e-9 s) to the last one.
std::optional<Location> locate(double sequenceTime, const QList<TimelineClip>& clips);
std::optional<SplitResult> split(const QList<TimelineClip>& clips, const QUuid& clipID, double sourceTime,
                                 const QUuid& newID);
std::optional<SplitResult> splitAtSequenceTime(const QList<TimelineClip>& clips, double sequenceTime,
                                               const QUuid& newID);
// The piece with a new in point, kept inside the source (not before 0) and at
// least the minimum before the out point. A time that is not finite changes
// nothing.
TimelineClip trimmingStart(const TimelineClip& clip, double sourceTime);
// The piece with a new out point, kept inside the source and at least the
// minimum after the in point; where the source ends too soon for that, the in
// point moves back. A time or length that is not finite changes nothing.
TimelineClip trimmingEnd(const TimelineClip& clip, double sourceTime, double sourceDuration);

} // namespace SequenceEditing
