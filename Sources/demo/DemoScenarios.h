#pragma once

#include "demo/DemoEnvironment.h"
#include "demo/DemoRun.h"

// The scenario each switch chooses, as far as it is part of this build; an
// empty function for one that is not (the run then ends failed, saying so).
namespace DemoScenarios {

DemoRun::Scenario forScenario(DemoEnvironment::Scenario scenario);

} // namespace DemoScenarios
