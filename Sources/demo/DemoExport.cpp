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

// Held by an export: its ffmpeg runs, or it finished and nobody took the
// result yet (the phase stays running until its owner resets it).
bool isBusy(const ExportEngine& engine)
{
    return engine.phase().isRunning() || engine.currentProcess();
}

QDeadlineTimer deadline(double seconds)
{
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
    while (engine && isBusy(*engine)) {
        if (engineFree.hasExpired())
            throw DemoError(QStringLiteral("the export engine stayed busy for %1 s before %2")
                                .arg(DemoText::number(limits.engineFree), name));
        co_await run.pause(0.1);
    }
    if (!engine)
        throw DemoError(QStringLiteral("the export engine went away before %1").arg(name));

    const QFuture<QString> exported = start(*engine);
    const QDeadlineTimer finished = deadline(limits.exporting);
    while (!exported.isFinished()) {
        if (finished.hasExpired()) {
            // Ours alone is stopped, and the engine is left idle by it.
            if (engine)
                engine->cancel();
            const QDeadlineTimer stopped = deadline(limits.stopping);
            while (!exported.isFinished() && !stopped.hasExpired())
                co_await run.pause(0.1);
            throw DemoError(QStringLiteral("the export of %1 did not finish within %2 s")
                                .arg(name, DemoText::number(limits.exporting)));
        }
        co_await run.pause(0.1);
    }
    const QString file = co_await exported; // the export's own error, as it failed

    // The run is over and its ffmpeg gone: only now is the result taken.
    if (engine && !engine->currentProcess())
        engine->setPhase(ExportPhase::idle());
    if (beforeMove)
        beforeMove();

    ExportLanding::land(engine && !engine->currentProcess() ? engine.data() : nullptr, file, run.folder(), name);
}

} // namespace DemoExport
