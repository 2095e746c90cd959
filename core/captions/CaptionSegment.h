#pragma once

#include "captions/Transcript.h"

#include <QList>

// One piece of a sequence for captioning and censoring: all words of its
// clip's transcript with the piece's in and out points (clip seconds).
struct CaptionSegment {
    QList<TranscriptWord> words;
    double inPoint = 0;
    double outPoint = 0;
    bool operator==(const CaptionSegment&) const = default;
};
