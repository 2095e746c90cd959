#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionSegment.h"
#include "core/captions/CensorRule.h"
#include "core/captions/Transcript.h"

#include <QList>

#include <optional>

// Turns timed transcript words into caption cues. Words must be in spoken
// order; they are never sorted.
namespace CaptionBuilder {

// A silence longer than this starts a new cue; a next cue starting no later
// than this after a cue's last word takes over from it.
inline constexpr double pause = 0.6;
// How long a cue stays up after its last word when nothing takes over sooner.
inline constexpr double linger = 0.4;

// Cues for the words inside [from, to] of the clip, shifted so that `from`
// lands at `offset` in the output. Without a censor rule nothing is hidden.
QList<CaptionCue> cues(const QList<TranscriptWord>& words, double from, double to, double offset,
                       const CaptionMetrics& metrics, const std::optional<CensorRule>& censor);

// The cues of a sequence: each piece's cues on its own stretch, the pieces
// laid end to end.
QList<CaptionCue> cues(const QList<CaptionSegment>& segments, const CaptionMetrics& metrics,
                       const std::optional<CensorRule>& censor);

} // namespace CaptionBuilder
