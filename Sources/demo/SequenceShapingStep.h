#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QList>
#include <QSize>

#include <optional>

class DemoRun;

namespace DemoDriver {

// The tour's sequence-shaping step over the demo clips, in adoption order.
DemoTask shapeSequence(DemoRun& run, QList<MediaClip> clips);

} // namespace DemoDriver
