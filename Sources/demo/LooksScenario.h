#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// The caption looks, one export and picture per look, of the clip.
DemoTask looks(DemoRun& run, MediaClip clip);

} // namespace DemoDriver
