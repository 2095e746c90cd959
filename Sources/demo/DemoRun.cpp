/*
 * Carries one scenario from its start to a single ending. start() runs the scenario and attaches a
 * continuation that turns its outcome into succeed() or fail(). m_ended makes whichever ending
 * comes first the only one. shot() failures are only collected here, and they turn a would-be
 * success into a failure.
 */
#include "demo/DemoRun.h"

#include "core/AppError.h"
#include "core/common/AtomicFile.h"
#include "demo/WindowPicture.h"
#include "core/log/DebugLog.h"
#include "shell/AppCoordinator.h"
#include "kit/Async.h"

#include <QDir>

#include <cmath>

DemoRun::DemoRun(AppCoordinator* coordinator, QString folder, DemoEnvironment environment, QObject* parent)
    : QObject(parent), m_coordinator(coordinator), m_folder(std::move(folder)),
      m_environment(std::move(environment)), m_files(m_environment.files())
{
}

void DemoRun::shot(QWidget* window, const QString& name)
{
    if (!WindowPicture::write(window, QDir(m_folder).filePath(name)))
        m_failedShots.append(name);
}

QFuture<void> DemoRun::pause(double seconds)
{
    // Negative waits become zero; 0.1234 s rounds to 123 ms.
    return Async::delay(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)), this);
}

void DemoRun::start(const Scenario& scenario, const QString& name)
{
    debugLog(QStringLiteral("[demo] running the ") + name);
    if (!scenario) {
        fail(QStringLiteral("the %1 is not part of this build").arg(name));
        return;
    }
    QFuture<void> future;
    try {
        // This catches a scenario that throws before it hands back a future.
        future = scenario(*this);
    } catch (const std::exception& error) {
        const auto* appError = dynamic_cast<const AppError*>(&error);
        fail(appError ? appError->errorDescription() : QString::fromUtf8(error.what()));
        return;
    }
    future.then(this, [this](QFuture<void> done) {
        try {
            done.waitForFinished();
            // A cancelled future is turned into a CancelledError here, so cancellation ends the
            // run as failed.
            if (done.isCanceled())
                throw CancelledError();
        } catch (const AppError& error) {
            fail(error.errorDescription());
            return;
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()));
            return;
        }
        succeed();
    });
}

void DemoRun::stepFailed(const QString& line)
{
    debugLog(QStringLiteral("[demo] ") + line);
    m_stepFailures.append(line);
}

void DemoRun::fail(const QString& description)
{
    // Only the first ending counts; any later call does nothing.
    if (m_ended)
        return;
    m_ended = true;
    debugLog(QStringLiteral("[demo] FAILED: ") + description);
    writeDone(m_folder, QStringLiteral("failed: ") + description);
    if (onEnded)
        onEnded(false);
}

void DemoRun::succeed()
{
    if (m_ended)
        return;
    // Pictures that could not be written turn a finished scenario into a failure that names each
    // one.
    if (!m_failedShots.isEmpty()) {
        fail(QStringLiteral("could not picture ") + m_failedShots.join(QStringLiteral(", ")));
        return;
    }
    if (!writeDone(m_folder, m_doneText)) {
        // Nothing better can be left behind than the log line.
        fail(QStringLiteral("could not write done.txt"));
        return;
    }
    // m_ended is set only after done.txt is written, so the fail() above can still write its own
    // ending.
    m_ended = true;
    debugLog(QStringLiteral("[demo] done"));
    if (onEnded)
        onEnded(true);
}

bool DemoRun::writeDone(const QString& folder, const QString& text)
{
    try {
        // A failed write shows up as AtomicFile::WriteError, which is logged and reported as
        // false.
        AtomicFile::write(QDir(folder).filePath(QStringLiteral("done.txt")), text.toUtf8());
        return true;
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("[demo] could not write done.txt: ") + error.errorDescription());
        return false;
    }
}
