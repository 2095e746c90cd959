#pragma once

#include "demo/DemoTask.h"

class DemoRun;

namespace DemoDriver {

// The word-fixing editor at work on the first demo file: pictured as heard,
// after one doubtful line was confirmed and after another was corrected.
DemoTask fixWords(DemoRun& run);

} // namespace DemoDriver
