#pragma once

#include "core/sequence/TimelineClip.h"
#include "library/MediaClip.h"

#include <optional>

class EditorModel;
class QWidget;
class TimelineModel;

// The sequence the editor's window tests start from: two overlapping pieces
// of one clip, 0.5–3.5 s and 1–4 s.
struct TwoPieceSequence {
    TimelineClip first;
    TimelineClip second;

    // Puts the two pieces on the timeline and waits until the editor's model
    // has rebuilt its sequence from them; none when it did not in time.
    static std::optional<TwoPieceSequence> fill(const MediaClip& clip, TimelineModel& timeline, EditorModel* model);
    // Makes the window the active one, as a click on it would; false when the
    // window system did not follow.
    static bool activate(QWidget* window);
};
