#pragma once

#include "core/captions/CaptionSegment.h"
#include "core/captions/CensorList.h"
#include "core/captions/CensorSpan.h"
#include "core/captions/Transcript.h"

#include <QList>

// The stretches of sound muted for swear words, and their count.
namespace Censoring {

// Seconds.
inline constexpr double leadIn = 0.08;       // the mute begins this long before the word
inline constexpr double tail = 0.12;         // and lasts this long after it
inline constexpr double shortestWord = 0.28; // a word is muted at least this long from its start
inline constexpr double overlap = 0.03;      // reach into a clean neighbouring word
inline constexpr double reach = 0.15;        // reach back into a pause before the word
inline constexpr double fade = 0.02;         // volume ramps at each end of a mute

// The spans in the words' own time, sorted and merged.
QList<CensorSpan> spans(const QList<TranscriptWord>& words, const CensorList& list);

// The spans inside from..to, moved so that from falls on offset.
QList<CensorSpan> spans(const QList<TranscriptWord>& words, double from, double to, double offset,
                        const CensorList& list);

// The spans on a sequence's timeline, its pieces laid end to end.
QList<CensorSpan> spans(const QList<CaptionSegment>& segments, const CensorList& list);

// Sorts by start (stable) and joins overlapping or touching spans.
QList<CensorSpan> merged(QList<CensorSpan> spans);

// The swear words whose midpoint lies in from..to, both ends included.
int count(const QList<TranscriptWord>& words, double from, double to, const CensorList& list);

} // namespace Censoring
