#include "demo/SectionPickingStep.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask pickSections([[maybe_unused]] DemoRun& run)
{
    throw DemoError(QStringLiteral("the section-picking step is not part of this build"));
    co_return;
}

} // namespace DemoDriver
