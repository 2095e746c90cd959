#pragma once

#include "core/captions/CensorList.h"
#include "export/DownloadsFolder.h"
#include "export/EncoderProbe.h"
#include "export/ExportJob.h"
#include "core/export/ExportPhase.h"
#include "core/export/ExportRequest.h"
#include "export/FfmpegRunner.h"
#include "core/export/FilterStage.h"
#include "kit/Async.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ChildProcess;

// The application's one export service: every file the application renders
// is made by one ffmpeg run of an export job that this engine starts and
// watches. One job at a time: a job started while another holds the engine
// fails at once. The job belongs to whoever started it; the engine's phase
// is only a view of the job it runs, for the windows that show it. Lives on
// the main thread.
class ExportEngine : public QObject {
    Q_OBJECT
public:
    using Phase = ExportPhase;
    using Job = std::shared_ptr<ExportJob>;
    // Finds the ffmpeg to run; the default asks BinaryManager.
    using FfmpegLocator = FfmpegRunner::FfmpegLocator;
    // Builds the picture and sound stages of a one-clip export (reframing,
    // captions, branding, censoring) once its work folder exists. A throw
    // ends the export before ffmpeg starts, with the work folder removed.
    using StageBuilder = std::function<ExportStages(const ExportStageContext&)>;
    // The user's censor lists, read afresh for every export.
    using CensorListSource = std::function<CensorList()>;

    explicit ExportEngine(QObject* parent = nullptr);
    explicit ExportEngine(FfmpegLocator findFfmpeg, QObject* parent = nullptr);
    ~ExportEngine() override;

    // The running job's phase; idle when no job holds the engine.
    Phase phase() const;
    // Whether a job holds the engine (preparing or running).
    bool isBusy() const { return m_current != nullptr; }
    // The running job's ffmpeg, or null.
    ChildProcess* currentProcess() const;
    // Cancels the job that holds the engine, whoever started it (at quit).
    void cancel();

    // Turns a selection of one clip into one MP4 or MP3 file (the clip's own
    // format) inside a new work folder "Trimora-export-" + UUID in the
    // temporary folder; the job ends with the file's path. A failed or
    // cancelled export removes the folder. Quick Cut then moves the file
    // with moveToDownloads(), which removes the folder too. The drawing
    // (framing, captions with the headline, branding, and the muting of
    // swear words when the caption style censors) is made from the request.
    Job start(const ClipExportRequest& request);
    // The same with stages made by the caller in place of the request's drawing.
    Job start(const ClipExportRequest& request, const StageBuilder& stages);
    // Renders a sequence into one file that replaces the destination only
    // once it is complete, so a failed or cancelled export leaves it as it
    // was; the job ends with the destination. The pieces are brought to one
    // canvas and rate and joined; captions, headline, branding and
    // censoring go over the whole (MP4 only). Nothing longer than 0.01 s to
    // export fails with ExportError::nothingToExport.
    Job start(const SequenceExportRequest& request);
    // A job whose owner has a step of its own first (a listen, say): the job
    // holds the engine, preparing, from now on, and exports once the step
    // gives the request. A step that fails ends the job with its error.
    Job start(QFuture<ClipExportRequest> prepared);
    Job start(QFuture<SequenceExportRequest> prepared);
    // A ready ffmpeg command (ending with its output path) for an output of
    // the given length, as a job; it ends with the output path.
    Job run(const QStringList& arguments, double totalDuration);

    // Removes, off the main thread, the work folders that exports of
    // instances that died left in the temporary folder (see
    // ExportWorkFolders). The program does it once at its start.
    void removeLeftoverWorkFolders();

    // Where exports read the censor lists: the owner hands over the program's
    // one settings store (the coordinator does); without it no word beyond
    // the common ones is censored.
    void setCensorListSource(CensorListSource source);

    // See EncoderProbe.
    QFuture<QStringList> videoEncoderArgs(const std::optional<QSizeF>& size)
    {
        return m_encoders->videoEncoderArgs(size);
    }

    // The Downloads files, under the engine's names; see DownloadsFolder.
    static QString downloadsDirectory() { return DownloadsFolder::directory(); }
    static QString uniqueDestination(const QString& folder, const QString& fileName)
    {
        return DownloadsFolder::uniqueDestination(folder, fileName);
    }
    static QString copyToDownloads(const MediaClip& clip) { return DownloadsFolder::copyClip(clip); }
    static QString moveToDownloads(const QString& file) { return DownloadsFolder::moveExport(file); }

signals:
    // The running job's phase moved, or the engine came free (idle).
    void phaseChanged(const ExportPhase& phase);

private:
    // A new job holding the engine, or one that failed at once when the
    // engine is held already.
    Job adopt();
    void exportClip(const Job& job, const ClipExportRequest& request, const StageBuilder& stages);
    void exportSequence(const Job& job, const SequenceExportRequest& request);
    QFuture<void> runCommand(const QStringList& arguments, double totalDuration, const Job& job,
                             const std::optional<ExportFailure::Subject>& subject = std::nullopt)
    {
        return m_runner->run(arguments, totalDuration, job, subject);
    }
    StageBuilder drawingStages(const ClipExportRequest& request) const;
    // Goes on with the request once the owner's step gives it; a failed
    // step fails the job.
    template <typename Request>
    void whenPrepared(QFuture<Request> prepared, const Job& job, std::function<void(const Request&)> go);

    FfmpegLocator m_findFfmpeg;
    CensorListSource m_censorList;
    FfmpegRunner* m_runner;
    EncoderProbe* m_encoders;
    Job m_current;
    // Every job not yet deleted, so that their work folders go with the
    // engine when no event loop deletes them any more.
    QList<QPointer<ExportJob>> m_started;
    Async::Jobs m_jobs;
};
