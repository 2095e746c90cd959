#include "demo/DemoScenarios.h"

#include "demo/CensorScenario.h"
#include "demo/LagScenario.h"
#include "demo/WordFixingScenario.h"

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
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::fixWords(run); };

    case DemoEnvironment::Scenario::lag:
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::lag(run); };

    case DemoEnvironment::Scenario::censor:
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::censor(run); };

    case DemoEnvironment::Scenario::advert:
        return {};

    case DemoEnvironment::Scenario::split:
        return {};

    case DemoEnvironment::Scenario::retry:
        return {};

    case DemoEnvironment::Scenario::motion:
        return {};

    case DemoEnvironment::Scenario::tour:
        return {};
    }
    return {};
}

} // namespace DemoScenarios
