#pragma once

#include "demo/DemoTask.h"

class DemoRun;

namespace DemoDriver {

// Transcribes every demo file whole, TRIMORA_EVAL_RUNS times each, one run
// after another: each run's transcript goes to "<run name>.json" in the demo
// folder and its time (the listening alone, on a monotonic clock) and word
// count to the log. A run that fails is logged and the others go on; the
// scenario then ends failed, naming the files.
DemoTask timing(DemoRun& run);

} // namespace DemoDriver
