#include "export/ExportJob.h"

#include "core/AppError.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QLockFile>
#include <QPromise>

ExportJob::ExportJob() : m_promise(std::make_shared<QPromise<QString>>())
{
    m_promise->start();
    m_result = m_promise->future();
}

ExportJob::~ExportJob()
{
    // A job let go of unfinished ends like a cancelled one.
    if (!isFinished()) {
        if (m_process)
            m_process->cancel();
        m_state = State::cancelled;
        m_promise->setException(std::make_exception_ptr(CancelledError()));
        m_promise->finish();
    }
    if (m_state != State::done || m_process)
        removeWorkFolder();
}

ExportPhase ExportJob::phase() const
{
    switch (m_state) {
    case State::preparing:
        return ExportPhase::preparing();
    case State::running:
        return ExportPhase::running(m_progress);
    case State::done:
        return ExportPhase::done(m_file);
    case State::failed:
        return ExportPhase::failed(m_message);
    case State::cancelled:
        return ExportPhase::idle();
    }
    return ExportPhase::idle();
}

void ExportJob::cancel()
{
    if (isFinished())
        return;
    // The whole process group ends at once; what it leaves in the work
    // folder goes once it has ended (see FfmpegRunner).
    if (m_process)
        m_process->cancel();
    else
        removeWorkFolder();
    finishCancelled();
}

void ExportJob::setWorkFolder(const QString& folder, std::unique_ptr<QLockFile> lock)
{
    m_workFolder = folder;
    // Held while ffmpeg may write into the folder, so that another instance
    // cleaning up at its start leaves it alone.
    m_workFolderLock = std::move(lock);
}

void ExportJob::setProcess(ChildProcess* process)
{
    m_process = process;
}

void ExportJob::setProgress(double progress)
{
    if (isFinished() || (m_state == State::running && m_progress == progress))
        return;
    m_state = State::running;
    m_progress = progress;
    emit phaseChanged(phase());
}

void ExportJob::finishDone(const QString& file)
{
    if (isFinished())
        return;
    m_state = State::done;
    m_file = file;
    // Nothing writes into the folder any more; its finished file moves out
    // in a moment. Without a lock a fresh folder is left alone by age, and the
    // job (which may outlive the move) leaves no lock behind.
    if (m_workFolderLock)
        m_workFolderLock->unlock();
    m_promise->addResult(file);
    m_promise->finish();
    emit phaseChanged(phase());
    emit finished();
}

void ExportJob::finishFailed(std::exception_ptr error)
{
    if (isFinished())
        return;
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError&) {
        finishCancelled();
        return;
    } catch (const AppError& appError) {
        m_message = appError.errorDescription();
    } catch (const std::exception& other) {
        m_message = QString::fromUtf8(other.what());
    } catch (...) {
        m_message = QStringLiteral("The export failed.");
    }
    m_state = State::failed;
    m_promise->setException(error);
    m_promise->finish();
    emit phaseChanged(phase());
    emit finished();
}

void ExportJob::finishCancelled()
{
    if (isFinished())
        return;
    m_state = State::cancelled;
    m_promise->setException(std::make_exception_ptr(CancelledError()));
    m_promise->finish();
    emit phaseChanged(phase());
    emit finished();
}

void ExportJob::abandon()
{
    m_process = nullptr;
    finishCancelled();
    if (m_state != State::done)
        removeWorkFolder();
}

void ExportJob::removeWorkFolder()
{
    // Held until it is gone.
    if (!m_workFolder.isEmpty())
        QDir(m_workFolder).removeRecursively();
    if (m_workFolderLock)
        m_workFolderLock->unlock();
}
