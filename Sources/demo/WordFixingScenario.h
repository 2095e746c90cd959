#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

class DemoRun;

namespace DemoDriver {

// The word-fixing editor at work on the clip: pictured as heard,
// after one doubtful line was confirmed and after another was corrected.
DemoTask fixWords(DemoRun& run, MediaClip clip);

} // namespace DemoDriver
