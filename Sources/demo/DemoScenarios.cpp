#include "demo/DemoScenarios.h"

#include "demo/GuidedTour.h"

// Each scenario keeps its own include block and its own row below, apart
// from the others, so they can be added independently.

namespace DemoScenarios {

DemoRun::Scenario forScenario(DemoEnvironment::Scenario scenario)
{
    switch (scenario) {

    case DemoEnvironment::Scenario::downloaderUpdate:
        return {};

    case DemoEnvironment::Scenario::timing:
        return {};

    case DemoEnvironment::Scenario::replay:
        return {};

    case DemoEnvironment::Scenario::looks:
        return {};

    case DemoEnvironment::Scenario::fixwords:
        return {};

    case DemoEnvironment::Scenario::lag:
        return {};

    case DemoEnvironment::Scenario::censor:
        return {};

    case DemoEnvironment::Scenario::advert:
        return {};

    case DemoEnvironment::Scenario::split:
        return {};

    case DemoEnvironment::Scenario::retry:
        return {};

    case DemoEnvironment::Scenario::motion:
        return {};

    case DemoEnvironment::Scenario::tour:
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::tour(run); };
    }
    return {};
}

} // namespace DemoScenarios
