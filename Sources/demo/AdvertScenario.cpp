#include "demo/AdvertScenario.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"

namespace DemoDriver {

DemoTask advert([[maybe_unused]] DemoRun& run, [[maybe_unused]] MediaClip clip, [[maybe_unused]] double end)
{
    throw DemoError(QStringLiteral("the advertisement-frames scenario is not part of this build"));
    co_return;
}

} // namespace DemoDriver
