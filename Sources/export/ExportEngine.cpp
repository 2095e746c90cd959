/*
 * Starts and watches export jobs, letting at most one hold the engine at a time. Every start or
 * run first calls adopt, which makes a job deleted from the event loop, records it in m_started,
 * and either makes it the current job or fails it at once with engineBusy. While a job is current,
 * its phaseChanged and finished signals are relayed as the engine's phase. Prepared starts wait
 * for the owner's future through whenPrepared before handing the request to exportClip or
 * exportSequence. The destructor waits for background tasks, deletes the runner, then abandons the
 * jobs still alive so their work folders go.
 */
#include "export/ExportEngine.h"

#include "core/export/ExportError.h"
#include "export/ExportWorkFolders.h"
#include "core/log/DebugLog.h"
#include "kit/BinaryManager.h"

#include <QDir>

namespace {

// The value of a finished step: its error is thrown, and a step cancelled
// without one (its context went) ends the job as cancelled.
template <typename T> T outcome(QFuture<T> step)
{
    // The wait rethrows an exception the step stored, so a failed step's error reaches the
    // caller's catch.
    step.waitForFinished();
    // A cancelled step, or one that finished with no result, becomes CancelledError, which
    // finishFailed turns into a cancelled job rather than a failed one.
    if (step.isCanceled() || step.resultCount() == 0)
        throw CancelledError();
    return step.result();
}

} // namespace

template <typename Request>
void ExportEngine::whenPrepared(QFuture<Request> prepared, const Job& job, std::function<void(const Request&)> go)
{
    // The job is captured as a shared pointer, so it stays alive until the owner's step ends, even
    // if its starter lets go of it.
    prepared.then(this, [job, go](QFuture<Request> step) {
        // A job already ended, because it was cancelled while the owner's step ran or failed at
        // once as busy, ignores the request.
        if (job->isFinished())
            return;
        // The request is taken out inside the try, so only a failed step fails the job here; go
        // runs after the try.
        std::optional<Request> request;
        try {
            request = outcome(step);
        } catch (...) {
            job->finishFailed(std::current_exception());
            return;
        }
        go(*request);
    });
}

ExportEngine::ExportEngine(QObject* parent)
    : ExportEngine([] { return BinaryManager::path(BinaryManager::Binary::ffmpeg); }, parent)
{
}

// The same locator feeds the runner, the encoder probe and the stream-copy check; the censor list
// stays empty until setCensorListSource is called.
ExportEngine::ExportEngine(FfmpegLocator findFfmpeg, QObject* parent)
    : QObject(parent), m_findFfmpeg(findFfmpeg), m_censorList([] { return CensorList(); }),
      m_runner(new FfmpegRunner(findFfmpeg, this)), m_encoders(new EncoderProbe(findFfmpeg, this))
{
}

ExportEngine::~ExportEngine()
{
    // Waits for background tasks tracked in m_jobs, such as the leftover folder removal.
    m_jobs.waitForAll();
    // Cut off first, so the current job's end below emits nothing from a dying engine.
    if (m_current)
        m_current->disconnect(this);
    // The runner ends every ffmpeg it started and waits for it; then nothing
    // writes into a work folder any more. At quit the event loop has ended,
    // so the jobs (deleted from it) would never remove their partial movies.
    delete m_runner;
    m_runner = nullptr;
    // QPointer skips jobs already deleted; abandon drops the process pointer, because the runner
    // is gone, then cancels and removes the work folder unless the job is done.
    for (const QPointer<ExportJob>& job : std::as_const(m_started)) {
        if (job) {
            job->disconnect(this);
            job->abandon();
        }
    }
}

void ExportEngine::removeLeftoverWorkFolders()
{
    const QString temporary = QDir::tempPath();
    // Tracked so that the destructor waits for it.
    m_jobs.track(Async::background([temporary] {
        for (const QString& folder : ExportWorkFolders::removeLeftovers(temporary))
            debugLog(QStringLiteral("removed an export work folder left by an ended instance: ") + folder);
    }));
}

void ExportEngine::setCensorListSource(CensorListSource source) { m_censorList = std::move(source); }

ExportPhase ExportEngine::phase() const
{
    return m_current ? m_current->phase() : ExportPhase::idle();
}

ChildProcess* ExportEngine::currentProcess() const
{
    return m_current ? m_current->process() : nullptr;
}

void ExportEngine::cancel()
{
    // The local copy keeps the job alive while its finished signal resets m_current.
    if (const Job job = m_current)
        job->cancel();
}

ExportEngine::Job ExportEngine::adopt()
{
    // Deleted from the event loop: the last hold may go while the job is
    // still telling of its end.
    Job job(new ExportJob, [](ExportJob* held) { held->deleteLater(); });
    // Pruning entries whose jobs were deleted keeps the list from growing with every export.
    m_started.removeIf([](const QPointer<ExportJob>& started) { return started.isNull(); });
    m_started.append(job.get());
    // A busy refusal is still returned to its starter, already failed; it stays in m_started but
    // is never connected.
    if (m_current) {
        job->finishFailed(std::make_exception_ptr(ExportError::engineBusy()));
        return job;
    }
    m_current = job;
    ExportJob* raw = job.get();
    // For example, finishDone emits phaseChanged with done and then finished. The done phase is
    // not relayed because the job is finished by then, and the finished handler emits idle
    // instead. Signals from a job that is no longer current are dropped.
    connect(raw, &ExportJob::phaseChanged, this, [this, raw](const ExportPhase& phase) {
        if (m_current.get() == raw && !raw->isFinished())
            emit phaseChanged(phase);
    });
    connect(raw, &ExportJob::finished, this, [this, raw] {
        if (m_current.get() != raw)
            return;
        m_current.reset();
        emit phaseChanged(ExportPhase::idle());
    });
    // Announces the new job's first phase, which is preparing.
    emit phaseChanged(job->phase());
    return job;
}

ExportEngine::Job ExportEngine::start(const ClipExportRequest& request)
{
    return start(request, drawingStages(request));
}

ExportEngine::Job ExportEngine::start(const ClipExportRequest& request, const StageBuilder& stages)
{
    const Job job = adopt();
    exportClip(job, request, stages);
    return job;
}

ExportEngine::Job ExportEngine::start(const SequenceExportRequest& request)
{
    const Job job = adopt();
    exportSequence(job, request);
    return job;
}

ExportEngine::Job ExportEngine::start(QFuture<ClipExportRequest> prepared)
{
    const Job job = adopt();
    whenPrepared<ClipExportRequest>(prepared, job, [this, job](const ClipExportRequest& request) {
        exportClip(job, request, drawingStages(request));
    });
    return job;
}

ExportEngine::Job ExportEngine::start(QFuture<SequenceExportRequest> prepared)
{
    const Job job = adopt();
    whenPrepared<SequenceExportRequest>(prepared, job,
                                        [this, job](const SequenceExportRequest& request) { exportSequence(job, request); });
    return job;
}

ExportEngine::Job ExportEngine::run(const QStringList& arguments, double totalDuration)
{
    const Job job = adopt();
    // The engine was busy, so the job has already failed.
    if (job->isFinished())
        return job;
    // The output path is the last argument; an empty list gives an empty path.
    const QString output = arguments.value(arguments.size() - 1);
    runCommand(arguments, totalDuration, job).then(this, [job, output](QFuture<void> ran) {
        try {
            // Rethrows the runner's failure or cancellation into the catch.
            ran.waitForFinished();
            job->finishDone(output);
        } catch (...) {
            job->finishFailed(std::current_exception());
        }
    });
    return job;
}
