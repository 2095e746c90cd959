#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QList>
#include <QSize>

#include <optional>

class DemoRun;

namespace DemoDriver {

// The tour's reshaping step, on a clip of the given upright size.
DemoTask reshape(DemoRun& run, MediaClip clip, QSize size);

} // namespace DemoDriver
