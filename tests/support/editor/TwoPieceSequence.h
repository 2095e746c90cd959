#pragma once

#include "core/sequence/TimelineClip.h"
#include "library/MediaClip.h"

class EditorModel;
class TimelineModel;

// The sequence the editor's window tests start from: two overlapping pieces
// of one clip, 0.5–3.5 s and 1–4 s.
struct TwoPieceSequence {
    TimelineClip first;
    TimelineClip second;

    // Makes the two pieces of the clip, puts them on the timeline and waits
    // until the editor's model has rebuilt its sequence from them; false when
    // it did not in time.
    bool fill(const MediaClip& clip, TimelineModel& timeline, EditorModel* model);
};
