#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// Swear-word censoring end to end on the clip: the captions panel
// with censoring off and on, the silenced stretches, Quick Cut at a silenced
// moment, one export per way of showing a censored word, a censored
// two-piece sequence, and the Settings window.
DemoTask censor(DemoRun& run, MediaClip clip);

} // namespace DemoDriver
