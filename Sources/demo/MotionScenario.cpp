#include "demo/MotionScenario.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask motion([[maybe_unused]] DemoRun& run, [[maybe_unused]] MediaClip clip)
{
    throw DemoError(QStringLiteral("the caption-motion scenario is not part of this build"));
    co_return;
}

} // namespace DemoDriver
