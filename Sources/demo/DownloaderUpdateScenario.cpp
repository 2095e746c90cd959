/*
 * Drives one unattended update cycle of the downloader through its updater and turns the outcome
 * into a single report line. stateText renders the updater's state for that report.
 * updateDownloader waits for the updater to be idle, refreshes and reads the version, checks, and
 * installs a release the check found available. It then logs the report and either throws it as
 * the run's failure or hands it to the run as its done text. The run's end handler is set before
 * any await, so the application quits whichever way the task ends.
 */
#include "demo/DownloaderUpdateScenario.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "core/log/DebugLog.h"

#include <QCoreApplication>

namespace DemoDriver {

QString stateText(const DownloaderUpdater::State& state)
{
    using Kind = DownloaderUpdater::State::Kind;
    // Puts the state's text in quotes and parentheses after the name; for example, installed with
    // "1.2" gives installed("1.2").
    const auto carrying = [](const char* name, const QString& text) {
        return QLatin1String(name) + QStringLiteral("(\"") + text + QStringLiteral("\")");
    };
    switch (state.kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::checking:
        return QStringLiteral("checking");
    case Kind::upToDate:
        return QStringLiteral("upToDate");
    case Kind::available:
        // An available state without a release still prints, as available("").
        return carrying("available", state.release ? state.release->version : QString());
    case Kind::installing:
        return carrying("installing", state.text);
    case Kind::installed:
        return carrying("installed", state.text);
    case Kind::failed:
        return carrying("failed", state.text);
    }
    // Reached only for a kind the switch does not name; it gives an empty text.
    return {};
}

DemoTask updateDownloader(DemoRun& run)
{
    // Whatever way the cycle ends, the application ends after "done.txt".
    run.onEnded = [](bool) { QCoreApplication::quit(); };
    DownloaderUpdater* updater = run.coordinator()->updater();
    // Nothing else should be keeping it busy in a demo, but a refused check
    // would report nothing.
    co_await updater->whenIdle();

    co_await updater->refreshCurrentVersion();
    // This is the version before any install; it reads "unknown" when the updater reports none.
    const QString before = updater->currentVersion().value_or(QStringLiteral("unknown"));
    if (!co_await updater->check())
        throw DemoError(QStringLiteral("the downloader's keeper refused the check"));
    // The install happens only when the check left the state available with a release. For
    // upToDate or failed, the report is written straight from the state the check left.
    if (updater->state().kind == DownloaderUpdater::State::Kind::available && updater->state().release) {
        const DownloaderRelease release = *updater->state().release;
        debugLog(QStringLiteral("[demo] downloader ") + before + QStringLiteral(": ") + release.version
                 + QStringLiteral(" available, installing"));
        if (!co_await updater->install(release))
            throw DemoError(QStringLiteral("the downloader's keeper refused the install"));
    }

    const QString report = QStringLiteral("before ") + before + QStringLiteral(", state ")
                           + stateText(updater->state()) + QStringLiteral(", now ")
                           + updater->currentVersion().value_or(QStringLiteral("unknown"));
    debugLog(QStringLiteral("[demo] downloader update: ") + report);
    // A failed keeper turns the report into the thrown error. Otherwise the same text becomes the
    // run's done text.
    if (updater->state().kind == DownloaderUpdater::State::Kind::failed)
        throw DemoError(report);
    run.setDoneText(report);
}

} // namespace DemoDriver
