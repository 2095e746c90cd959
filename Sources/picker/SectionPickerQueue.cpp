// The section picker's download queue: jobs run one at a time, oldest first;
// each is downloaded by an engine of its own, moved into the library, and then
// opened, added to the sequence or announced.
#include "picker/SectionPickerModel.h"

#include "downloads/DownloadEngine.h"
#include "library/ClipLibrary.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "core/picker/FailureMessage.h"
#include "sequence/TimelineModel.h"
#include "kit/Theme.h"
#include "kit/ToastCenter.h"

#include <QDir>
#include <QPointer>

namespace {

// How long the failure and ready toasts stay, in seconds.
constexpr double failureToastSeconds = 10;
constexpr double readyToastSeconds = 6;

} // namespace

int SectionPickerModel::pendingJobs() const
{
    return int(std::count_if(m_jobs.cbegin(), m_jobs.cend(), [](const SectionJob& job) { return job.isPending(); }));
}

const SectionJob* SectionPickerModel::job(const QUuid& id) const
{
    // The pointer points into m_jobs, so it holds only until the list next changes; callers that
    // keep the job across an asynchronous step copy it.
    for (const SectionJob& job : m_jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}

void SectionPickerModel::enqueue(bool wholeVideo, bool opensWhenReady)
{
    // Jobs are queued only from a loaded video; the whole video skips the selection check and
    // leaves the section default-constructed.
    if (m_phase != Phase::ready || !m_details)
        return;
    SectionJob job;
    if (!wholeVideo) {
        if (!canDownload())
            return;
        job.section = SectionRequest(m_inPoint, m_outPoint);
    }
    job.id = QUuid::createUuid();
    job.format = m_format;
    job.opensWhenReady = opensWhenReady;
    job.state = SectionJob::State::waiting();
    // The job keeps the loaded link, not the field's text, so editing the field afterwards does
    // not change what downloads.
    job.link = m_loadedLink;
    job.videoTitle = m_details->title;
    job.videoDuration = m_details->duration;
    m_jobs.append(job);
    emit jobsChanged();
    m_player->player()->pause();
    // When a job is already running this does nothing, and the new one starts when the current one
    // ends.
    startJobs();
}

void SectionPickerModel::startJobs()
{
    if (m_isRunningJobs)
        return;
    m_isRunningJobs = true;
    emit isRunningJobsChanged();
    runNextJob();
}

void SectionPickerModel::runNextJob()
{
    // Every job carries its own link, so a waiting job can always start; the
    // loop ends when none waits and the next enqueue starts it again.
    const auto next = std::find_if(m_jobs.cbegin(), m_jobs.cend(), [](const SectionJob& job) {
        return job.state.kind == SectionJob::State::Kind::waiting;
    });
    if (next == m_jobs.cend()) {
        m_isRunningJobs = false;
        emit isRunningJobsChanged();
        return;
    }
    run(*next);
}

void SectionPickerModel::run(const SectionJob& job)
{
    // Each job gets a fresh engine, apart from the details engine, so a new read's cancel never
    // reaches a download.
    DownloadEngine* engine = makeEngine();
    m_active = ActiveJob{job.id, engine, false, false};
    setState(job.id, SectionJob::State::downloading(0));
    const QUuid id = job.id;
    // Only downloading states are forwarded as progress; setState ignores them once the job has
    // ended.
    connect(engine, &DownloadEngine::stateChanged, this, [this, id](const DownloadState& state) {
        if (state.kind == DownloadState::Case::downloading)
            setState(id, SectionJob::State::downloading(state.progress));
    });
    debugLog(QStringLiteral("picker: downloading ") + job.label() + QStringLiteral(" of ") + job.link);
    QPointer<SectionPickerModel> self(this);
    engine->download(job.link, job.format, job.section, job.videoDuration)
        .then(this, [self, id, title = job.clipTitle()](QFuture<QString> done) {
            if (!self)
                return;
            try {
                const QString path = done.result();
                self->downloaded(id, path);
            } catch (const CancelledError&) {
                // A cancelled download ends without a message and leaves the list if it was still
                // pending.
                self->jobEnded(id, std::nullopt);
            } catch (const AppError& error) {
                debugLog(QStringLiteral("picker: download failed: ") + error.errorDescription());
                // The engine downloads into the temporary folder.
                self->jobEnded(id, downloadFailureMessage(title, error.errorDescription(), QDir::tempPath()));
            }
        });
}

bool SectionPickerModel::isCancelled(const QUuid& id) const
{
    // A job counts as cancelled when it is no longer listed (as after shutdown), when another job
    // or none is active, or when it was flagged while adopting.
    return !job(id) || !m_active || m_active->id != id || m_active->cancelled;
}

void SectionPickerModel::downloaded(const QUuid& id, const QString& path)
{
    // A cancel that came after the last byte but before this point leaves
    // the job without adopting what the engine may already have removed.
    if (isCancelled(id) || !m_services.library) {
        jobEnded(id, std::nullopt);
        return;
    }
    // A copy, because the pointer from job would not survive list changes made while the adopt
    // runs.
    const SectionJob current = *job(id);
    // From here cancel only flags the job and leaves the engine alone.
    m_active->adopting = true;
    QPointer<SectionPickerModel> self(this);
    m_services.library->adopt(path, current.clipTitle(), current.format, true)
        .then(this, [self, id, current](QFuture<MediaClip> done) {
            if (!self)
                return;
            try {
                const MediaClip clip = done.result();
                if (self->isCancelled(id)) {
                    // Stopped while the file went in: the clip stays in the
                    // library, but nothing opens and nothing is announced.
                    self->jobEnded(id, std::nullopt);
                    return;
                }
                // The section is mapped onto the adopted clip's own length for the ready state and
                // for what finished does with it.
                const auto [inPoint, outPoint] = current.pointsInClip(clip.duration);
                SectionJob ready = current;
                ready.state = SectionJob::State::ready(clip.id, inPoint, outPoint);
                // The ready state is stored before finished, whose signals may reach an owner that
                // closes the picker.
                self->setState(id, ready.state);
                self->finished(ready, clip, inPoint, outPoint);
                // The owner may have closed the picker meanwhile.
                if (self)
                    self->jobEnded(id, std::nullopt);
            } catch (const AppError& error) {
                self->jobEnded(id, failureMessage(error.errorDescription()));
            }
        });
}

void SectionPickerModel::jobEnded(const QUuid& id, const std::optional<QString>& failure)
{
    // A failure is recorded only for a job that is still live; a cancelled one falls to the
    // removal branch. A job already ready is not pending, so ending it with no failure keeps it
    // listed as ready.
    if (failure && !isCancelled(id)) {
        const QString& message = *failure;
        debugLog(QStringLiteral("picker: job failed: ") + message);
        setState(id, SectionJob::State::failed(message));
        if (!m_isShutDown)
            m_toasts->show(ToastMessage{QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(), message,
                                        std::nullopt},
                           failureToastSeconds);
    } else if (!job(id) || job(id)->isPending()) {
        // Cancelled (or stopped by shutdown): it leaves without a word.
        removeJob(id);
    }
    // Only the active job's ending releases an engine and moves the queue on.
    if (!m_active || m_active->id != id)
        return;
    if (DownloadEngine* engine = m_active->engine) {
        // Disconnecting first keeps late progress from the dying engine out of the job list;
        // cleanupTempDir runs before the engine is deleted later.
        engine->disconnect(this);
        engine->cleanupTempDir();
        engine->deleteLater();
    }
    m_active.reset();
    // After shutdown the queue stops here rather than starting a waiting job.
    if (m_isShutDown) {
        m_isRunningJobs = false;
        emit isRunningJobsChanged();
        return;
    }
    runNextJob();
}

void SectionPickerModel::removeJob(const QUuid& id)
{
    if (m_jobs.removeIf([&id](const SectionJob& job) { return job.id == id; }) > 0)
        emit jobsChanged();
}

void SectionPickerModel::setState(const QUuid& id, const SectionJob::State& state)
{
    for (SectionJob& job : m_jobs) {
        if (job.id != id)
            continue;
        using Kind = SectionJob::State::Kind;
        // Late progress never overturns an ending.
        if ((job.state.kind == Kind::ready || job.state.kind == Kind::failed) && state.kind == Kind::downloading)
            return;
        if (job.state == state)
            return;
        job.state = state;
        emit jobsChanged();
        return;
    }
}

void SectionPickerModel::finished(const SectionJob& job, const MediaClip& clip, std::optional<double> inPoint,
                                  std::optional<double> outPoint)
{
    if (m_isShutDown)
        return;
    // isLast asks whether any other job is still waiting or downloading.
    const bool isLast = std::none_of(m_jobs.cbegin(), m_jobs.cend(), [&job](const SectionJob& other) {
        return other.id != job.id && other.isPending();
    });
    // Adding to the sequence takes precedence over opening: the clip goes into the sequence, and
    // the picker closes only for an opening job with nothing else pending.
    if (m_addToSequence) {
        appendToSequence(clip, inPoint, outPoint);
        if (isLast && job.opensWhenReady)
            emit closeRequested();
        return;
    }
    // An opening job asks for Quick Cut on the clip with the section inside it, and closes the
    // picker when it is the last.
    if (job.opensWhenReady) {
        emit quickCutRequested(clip, inPoint, outPoint);
        if (isLast)
            emit closeRequested();
        return;
    }
    m_toasts->show(ToastMessage{QStringLiteral("checkmark.circle.fill"), Theme::green(),
                                QStringLiteral("\u201C") + job.label() + QStringLiteral("\u201D is ready in the library"),
                                std::nullopt},
                   readyToastSeconds);
}

void SectionPickerModel::appendToSequence(const MediaClip& clip, std::optional<double> inPoint,
                                          std::optional<double> outPoint)
{
    // Without a timeline the clip is not added and editorRequested is not emitted.
    if (!m_services.timeline)
        return;
    TimelineClip piece;
    piece.id = QUuid::createUuid();
    piece.sourceID = clip.id;
    // The points are clamped to the clip: no points give the whole clip, and an out point of 130
    // in a 120-second clip becomes 120.
    piece.inPoint = std::max(inPoint.value_or(0), 0.0);
    piece.outPoint = std::min(outPoint.value_or(clip.duration), clip.duration);
    // Every change of the sequence records its own undo step.
    m_services.timeline->setClips(m_services.timeline->clips() + QList<TimelineClip>{piece});
    m_services.timeline->setSelectedID(piece.id);
    emit editorRequested();
}

void SectionPickerModel::cancel(const SectionJob& job)
{
    const SectionJob* current = this->job(job.id);
    if (!current)
        return;
    // A job that is not downloading leaves at once.
    if (!m_active || m_active->id != job.id) {
        removeJob(job.id);
        return;
    }
    // The running job leaves once its work has stopped.
    m_active->cancelled = true;
    // While the file moves into the library the engine's folder must stay.
    if (!m_active->adopting && m_active->engine)
        m_active->engine->cancel();
}

void SectionPickerModel::addToEditor(const SectionJob& job)
{
    const SectionJob* current = this->job(job.id);
    // Only a ready job can be added, and only while a library is there to look its clip up.
    if (!current || current->state.kind != SectionJob::State::Kind::ready || !m_services.library)
        return;
    const std::optional<MediaClip> clip = m_services.library->clip(current->state.clipID);
    if (!clip)
        return;
    appendToSequence(*clip, current->state.inPoint, current->state.outPoint);
}
