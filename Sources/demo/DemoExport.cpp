/*
 * Runs one export to its end for a demo script and lands the file in the demo folder. land() first
 * polls the shared engine every 0.1 s until it is idle. It then starts the caller's job and polls
 * that job's future the same way. Each wait is bounded by a deadline taken from Limits.
 */
#include "demo/DemoExport.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "demo/ExportLanding.h"
#include "export/ExportEngine.h"
#include "shell/AppCoordinator.h"

#include <QDeadlineTimer>
#include <QPointer>

namespace DemoExport {

namespace {

QDeadlineTimer deadline(double seconds)
{
    // Converts seconds to milliseconds, truncating: 0.5 gives 500 ms and 0.0015 gives 1 ms.
    return QDeadlineTimer(static_cast<qint64>(seconds * 1000));
}

} // namespace

DemoTask land(DemoRun& run, Start start, QString name, std::function<void()> beforeMove, Limits limits)
{
    const QPointer<ExportEngine> engine = run.coordinator() ? run.coordinator()->exporter() : nullptr;
    if (!engine)
        throw DemoError(QStringLiteral("no export engine for %1").arg(name));

    // Someone else's export (a save still running, say) is never disturbed.
    const QDeadlineTimer engineFree = deadline(limits.engineFree);
    // The guarded pointer turns null if the engine is destroyed during the wait, which ends the
    // loop; the check just below catches that case.
    while (engine && engine->isBusy()) {
        if (engineFree.hasExpired())
            throw DemoError(QStringLiteral("the export engine stayed busy for %1 s before %2")
                                .arg(DemoText::number(limits.engineFree), name));
        co_await run.pause(0.1);
    }
    if (!engine)
        throw DemoError(QStringLiteral("the export engine went away before %1").arg(name));

    const ExportEngine::Job job = start(*engine);
    const QFuture<QString> exported = job->result();
    const QDeadlineTimer finished = deadline(limits.exporting);
    while (!exported.isFinished()) {
        if (finished.hasExpired()) {
            // Ours alone is stopped.
            job->cancel();
            const QDeadlineTimer stopped = deadline(limits.stopping);
            while (!exported.isFinished() && !stopped.hasExpired())
                co_await run.pause(0.1);
            // This is thrown whether or not the cancelled job ended within the stopping limit.
            throw DemoError(QStringLiteral("the export of %1 did not finish within %2 s")
                                .arg(name, DemoText::number(limits.exporting)));
        }
        co_await run.pause(0.1);
    }
    const QString file = co_await exported; // the export's own error, as it failed

    if (beforeMove)
        beforeMove();
    // The move comes only after beforeMove, so whatever that callback does happens before the file
    // appears in the folder.
    ExportLanding::land(file, run.folder(), name);
}

} // namespace DemoExport
