#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QList>
#include <QSize>

#include <optional>

class DemoRun;

namespace DemoDriver {

// The tour's captions step; longClip is the long talk, when there is one.
DemoTask caption(DemoRun& run, MediaClip clip, QSize size, std::optional<MediaClip> longClip);

} // namespace DemoDriver
