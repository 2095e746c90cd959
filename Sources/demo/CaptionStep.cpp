#include "demo/CaptionStep.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask caption([[maybe_unused]] DemoRun& run, [[maybe_unused]] MediaClip clip, [[maybe_unused]] QSize size, [[maybe_unused]] std::optional<MediaClip> longClip)
{
    throw DemoError(QStringLiteral("the captions step is not part of this build"));
    co_return;
}

} // namespace DemoDriver
