#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// The advertisement frames of the clip, up to end seconds.
DemoTask advert(DemoRun& run, MediaClip clip, double end);

} // namespace DemoDriver
