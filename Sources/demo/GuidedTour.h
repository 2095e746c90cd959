#pragma once

#include "demo/DemoTask.h"

class DemoRun;

namespace DemoDriver {

// The default scenario: one unattended walk through every window that leaves
// numbered pictures, a few movies and log lines of what each step saw. The
// demo files are adopted first; an empty list fails the tour. It ends "ok"
// (and, with TRIMORA_DEMO_QUIT=1, the program quits) only when every step
// succeeded and no export is left running.
DemoTask tour(DemoRun& run);

} // namespace DemoDriver
