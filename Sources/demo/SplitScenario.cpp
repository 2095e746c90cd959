#include "demo/SplitScenario.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask splits([[maybe_unused]] DemoRun& run, [[maybe_unused]] MediaClip clip)
{
    throw DemoError(QStringLiteral("the split-layout scenario is not part of this build"));
    co_return;
}

} // namespace DemoDriver
