#include "demo/SequenceShapingStep.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask shapeSequence([[maybe_unused]] DemoRun& run, [[maybe_unused]] QList<MediaClip> clips)
{
    throw DemoError(QStringLiteral("the sequence-shaping step is not part of this build"));
    co_return;
}

} // namespace DemoDriver
