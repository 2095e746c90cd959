#pragma once

#include "demo/DemoEnvironment.h"
#include "demo/DemoRun.h"
#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

// The focused scenarios that each study one library clip made from the first
// demo file (caption looks, advertisement frames, split layouts, caption
// motion, word fixing, responsiveness, censoring) share one runner: it brings the file into the library, hands the
// clip to the scenario and reports a failure under the scenario's name.
namespace FocusedScenarioRunner {

// A scenario of one clip. It is called only once the clip is in the library.
using ClipScenario = std::function<QFuture<void>(DemoRun&, MediaClip)>;

struct Row {
    QString name; // as the failure line names the scenario
    ClipScenario scenario;
};

// The row of a switch that runs on one clip; none for the other switches.
std::optional<Row> row(DemoEnvironment::Scenario scenario);

// The runner of that switch for the demo's scenario table; empty when the
// switch has no row.
DemoRun::Scenario scenario(DemoEnvironment::Scenario scenario);

// Adopts the first demo file (copied, a file adopted before gives its clip
// again) and awaits the row's scenario on it. Any failure is logged as
// "[demo] <name>: FAILED <why>" and then ends the run failed with it.
DemoTask run(DemoRun& run, Row row);

// The advertisement's out point in seconds: TRIMORA_AD_END read whole as a
// decimal number; the default when it is missing, empty or not a number.
double advertEnd(const DemoEnvironment& environment);
constexpr double defaultAdvertEnd = 13;

} // namespace FocusedScenarioRunner
