#include "demo/ReshapeStep.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask reshape([[maybe_unused]] DemoRun& run, [[maybe_unused]] MediaClip clip, [[maybe_unused]] QSize size)
{
    throw DemoError(QStringLiteral("the reshaping step is not part of this build"));
    co_return;
}

} // namespace DemoDriver
