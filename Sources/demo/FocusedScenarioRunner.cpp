/*
 * Maps the demo's scenario switches that work on one clip to rows of a name and a clip scenario. A
 * row is run by adopting the first demo file into the clip library and awaiting the scenario on
 * that clip. scenario wraps a row into the runner form the demo's table expects. run logs any
 * failure under the row's name and rethrows it. advertEnd reads the advertisement's out point from
 * the environment and falls back to the default when the text is not a plain number.
 */
#include "demo/FocusedScenarioRunner.h"

#include "demo/AdvertScenario.h"
#include "demo/CensorScenario.h"
#include "demo/DemoError.h"
#include "demo/LagScenario.h"
#include "demo/LooksScenario.h"
#include "demo/MotionScenario.h"
#include "demo/SplitScenario.h"
#include "demo/WordFixingScenario.h"
#include "core/downloads/DownloadError.h"
#include "library/ClipLibrary.h"
#include "core/log/DebugLog.h"

#include <QRegularExpression>

#include <exception>

namespace FocusedScenarioRunner {

std::optional<Row> row(DemoEnvironment::Scenario scenario)
{
    using Scenario = DemoEnvironment::Scenario;
    switch (scenario) {
    case Scenario::looks:
        // looks, advert, split and motion are wrapped in lambdas that adapt their calls. fixWords,
        // lag and censor already convert to ClipScenario and are passed as they stand.
        return Row{QStringLiteral("looks"), [](DemoRun& run, MediaClip clip) -> QFuture<void> {
                       return DemoDriver::looks(run, std::move(clip));
                   }};
    case Scenario::advert:
        // The out point is read only once the clip is in the library.
        return Row{QStringLiteral("advert"), [](DemoRun& run, MediaClip clip) -> QFuture<void> {
                       return DemoDriver::advert(run, std::move(clip), advertEnd(run.environment()));
                   }};
    case Scenario::split:
        return Row{QStringLiteral("split"), [](DemoRun& run, MediaClip clip) -> QFuture<void> {
                       return DemoDriver::splits(run, std::move(clip));
                   }};
    case Scenario::motion:
        return Row{QStringLiteral("motion"), [](DemoRun& run, MediaClip clip) -> QFuture<void> {
                       return DemoDriver::motion(run, std::move(clip));
                   }};
    case Scenario::fixwords:
        return Row{QStringLiteral("fixwords"), DemoDriver::fixWords};
    case Scenario::lag:
        return Row{QStringLiteral("lag"), DemoDriver::lag};
    case Scenario::censor:
        return Row{QStringLiteral("censor"), DemoDriver::censor};
    // Any other switch gives no row, so scenario returns an empty runner for it.
    default:
        return std::nullopt;
    }
}

DemoRun::Scenario scenario(DemoEnvironment::Scenario scenario)
{
    std::optional<Row> found = row(scenario);
    if (!found)
        return {};
    // The row is copied into the closure, so the runner holds its own name and scenario after this
    // call returns.
    return [found = *found](DemoRun& demo) -> QFuture<void> { return run(demo, found); };
}

namespace {

// Rethrowing is how the type behind an exception_ptr is learned. An AppError gives its
// description, a standard exception gives what() read as UTF-8, and anything else gives a fixed
// phrase.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& appError) {
        return appError.errorDescription();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

} // namespace

DemoTask run(DemoRun& run, Row row)
{
    try {
        const QStringList files = run.files();
        if (files.isEmpty())
            throw DownloadError::fileNotFound();
        ClipLibrary* library = run.coordinator() ? run.coordinator()->library() : nullptr;
        if (!library)
            throw DemoError(QStringLiteral("the application has no clip library"));
        // Only the first demo file is adopted; any later files are left out of a focused scenario.
        const MediaClip clip = co_await library->adopt(files.first(), std::nullopt, std::nullopt, false);
        co_await row.scenario(run, clip);
    } catch (...) {
        // The scenario's own line first; rethrown, the error then ends the
        // run "failed: …" rather than "ok", so a harness cannot miss it.
        debugLog(QStringLiteral("[demo] ") + row.name + QStringLiteral(": FAILED ") + describe(std::current_exception()));
        throw;
    }
}

// For example, "7.5" and "2e1" pass the pattern and give 7.5 and 20. " 7.5", "7,5" and empty text
// fail it and give 13.
double advertEnd(const DemoEnvironment& environment)
{
    // Plain decimal notation only: no spaces, signs and digits with at most
    // one point (toDouble alone would let surrounding spaces pass).
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString text = environment.value(QStringLiteral("TRIMORA_AD_END"));
    if (!decimal.match(text).hasMatch())
        return defaultAdvertEnd;
    bool ok = false;
    const double end = text.toDouble(&ok);
    return ok ? end : defaultAdvertEnd;
}

} // namespace FocusedScenarioRunner
