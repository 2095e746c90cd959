#include "demo/DemoScenarios.h"

namespace DemoScenarios {

DemoRun::Scenario forScenario(DemoEnvironment::Scenario scenario)
{
    switch (scenario) {
    case DemoEnvironment::Scenario::downloaderUpdate:
    case DemoEnvironment::Scenario::timing:
    case DemoEnvironment::Scenario::replay:
    case DemoEnvironment::Scenario::looks:
    case DemoEnvironment::Scenario::fixwords:
    case DemoEnvironment::Scenario::lag:
    case DemoEnvironment::Scenario::censor:
    case DemoEnvironment::Scenario::advert:
    case DemoEnvironment::Scenario::split:
    case DemoEnvironment::Scenario::retry:
    case DemoEnvironment::Scenario::motion:
    case DemoEnvironment::Scenario::tour: return {};
    }
    return {};
}

} // namespace DemoScenarios
