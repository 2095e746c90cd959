#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QList>
#include <QSize>

#include <optional>

class DemoRun;

namespace DemoDriver {

// The tour's section-picking step (only with TRIMORA_DEMO_NET=1).
DemoTask pickSections(DemoRun& run);

} // namespace DemoDriver
