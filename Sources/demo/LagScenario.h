#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// How quickly Quick Cut's live vertical preview keeps up: playing, pausing
// and moving the playhead while the result pane is watched, face-box drags
// while playing and paused, forty paused framing steps timed until drawn,
// single interface steps timed with and without preference writes, and real
// pointer drags of the two crop boxes. Everything it finds goes to the log.
DemoTask lag(DemoRun& run, MediaClip clip);

} // namespace DemoDriver
