#pragma once

#include "core/captions/Transcript.h"

// One piece of a sequence for captioning and censoring: all words of its
// library clip's transcript and the piece's in and out points in the clip's
// own seconds.
struct CaptionSegment {
    QList<TranscriptWord> words;
    double inPoint = 0;
    double outPoint = 0;

    bool operator==(const CaptionSegment&) const = default;
};

inline size_t qHash(const CaptionSegment& segment, size_t seed = 0)
{
    return qHashMulti(seed, qHashRange(segment.words.cbegin(), segment.words.cend()), segment.inPoint,
                      segment.outPoint);
}
