#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// The caption motion: each animation's onset frames, of the clip.
DemoTask motion(DemoRun& run, MediaClip clip);

} // namespace DemoDriver
