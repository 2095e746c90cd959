#include "demo/DemoExport.h"

#include "common/AtomicFile.h"
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "export/ExportEngine.h"
#include "export/OutputFiles.h"
#include "shell/AppCoordinator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

DemoTask land(DemoRun& run, Start start, QString name, std::function<void()> beforeMove)
{
    const QPointer<ExportEngine> engine = run.coordinator() ? run.coordinator()->exporter() : nullptr;
    if (!engine)
        throw DemoError(QStringLiteral("no export engine for %1").arg(name));

    // Someone else's export (a save still running, say) is never disturbed.
    const QDeadlineTimer engineFree = deadline(engineFreeLimit);
    while (engine && isBusy(*engine)) {
        if (engineFree.hasExpired())
            throw DemoError(QStringLiteral("the export engine stayed busy for %1 s before %2")
                                .arg(engineFreeLimit, 0, 'f', 0)
                                .arg(name));
        co_await run.pause(0.1);
    }
    if (!engine)
        throw DemoError(QStringLiteral("the export engine went away before %1").arg(name));

    const QFuture<QString> exported = start(*engine);
    const QDeadlineTimer finished = deadline(exportLimit);
    while (!exported.isFinished()) {
        if (finished.hasExpired()) {
            // Ours alone is stopped, and the engine is left idle by it.
            if (engine)
                engine->cancel();
            const QDeadlineTimer stopped = deadline(30);
            while (!exported.isFinished() && !stopped.hasExpired())
                co_await run.pause(0.1);
            throw DemoError(QStringLiteral("the export of %1 did not finish within %2 s")
                                .arg(name)
                                .arg(exportLimit, 0, 'f', 0));
        }
        co_await run.pause(0.1);
    }
    const QString file = co_await exported; // the export's own error, as it failed

    // The run is over and its ffmpeg gone: only now is the result taken.
    if (engine && !engine->currentProcess())
        engine->setPhase(ExportPhase::idle());
    if (beforeMove)
        beforeMove();

    const QString destination = QDir(run.folder()).filePath(name);
    QFile::remove(destination); // an older file of the name; a failure shows at the move
    try {
        AtomicFile::move(file, destination);
    } catch (const AtomicFile::WriteError& error) {
        throw DemoError(QStringLiteral("could not move the export to %1: %2").arg(name, error.errorDescription()));
    }
    const QString holder = QFileInfo(file).absolutePath();
    if (OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
        QDir(holder).removeRecursively();
}

} // namespace DemoExport
