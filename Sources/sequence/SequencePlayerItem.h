#pragma once

#include "library/PlaybackSource.h"
#include "core/sequence/SequenceComposition.h"

// A sequence ready to play as one timeline: hand `source` and `duration` to a
// PlayerController. The picture shown is the sequence's frame, with each
// piece reframed on a vertical, 4:5 or square canvas.
struct SequencePlayerItem {
    PlaybackSource source;
    double duration = 0;
    SequenceComposition composition;
};
