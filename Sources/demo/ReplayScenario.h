#pragma once

#include "demo/DemoTask.h"

#include <QString>

class DemoRun;

namespace DemoDriver {

// The section picker on one link: its details, the replay graph with its
// most replayed moments, the first moment chosen, and the section of
// TRIMORA_DEMO_SECTION (ordered and fitted to the video) set, played and
// zoomed; each stage pictured and logged. Details that fail or never come
// end the run failed, after the picture of what the picker shows.
DemoTask replay(DemoRun& run, QString link);

} // namespace DemoDriver
