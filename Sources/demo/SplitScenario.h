#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// The split layouts of the clip, each pictured and exported.
DemoTask splits(DemoRun& run, MediaClip clip);

} // namespace DemoDriver
