/*
 * Maps each scenario switch to the function that runs it. Single-clip scenarios come from
 * FocusedScenarioRunner. The rest call their DemoDriver script directly, and some of them read a
 * companion variable from the run's environment when the run starts, not when the mapping is made.
 */
#include "demo/DemoScenarios.h"

#include "demo/DownloaderUpdateScenario.h"
#include "demo/ReplayScenario.h"
#include "demo/RetryScenario.h"
#include "demo/TimingScenario.h"

// The focused scenarios of one clip.
#include "demo/FocusedScenarioRunner.h"

// The guided tour.
#include "demo/GuidedTour.h"

// Each scenario keeps its own include block and its own row below, apart
// from the others, so they can be added independently.

namespace DemoScenarios {

DemoRun::Scenario forScenario(DemoEnvironment::Scenario scenario)
{
    switch (scenario) {

    case DemoEnvironment::Scenario::downloaderUpdate:
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::updateDownloader(run); };

    case DemoEnvironment::Scenario::timing:
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::timing(run); };

    case DemoEnvironment::Scenario::replay:
        return [](DemoRun& run) -> QFuture<void> {
            // The link is read from the run's stored environment, the same one that chose this
            // scenario.
            return DemoDriver::replay(run, run.environment().value(QStringLiteral("TRIMORA_DEMO_LINK")));
        };

    case DemoEnvironment::Scenario::looks:
        // All focused scenarios share one runner, which the switch tells which scenario to run.
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::looks);

    case DemoEnvironment::Scenario::fixwords:
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::fixwords);

    case DemoEnvironment::Scenario::lag:
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::lag);

    case DemoEnvironment::Scenario::censor:
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::censor);

    case DemoEnvironment::Scenario::advert:
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::advert);

    case DemoEnvironment::Scenario::split:
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::split);

    case DemoEnvironment::Scenario::retry:
        return [](DemoRun& run) -> QFuture<void> {
            // Only the STUB_DIR path is passed on; this script does not receive the run.
            return DemoDriver::retries(run.environment().value(QStringLiteral("STUB_DIR")));
        };

    case DemoEnvironment::Scenario::motion:
        return FocusedScenarioRunner::scenario(DemoEnvironment::Scenario::motion);

    case DemoEnvironment::Scenario::tour:
        return [](DemoRun& run) -> QFuture<void> { return DemoDriver::tour(run); };
    }
    // An empty function for a value outside the enumeration; start() then ends the run as failed.
    return {};
}

} // namespace DemoScenarios
