#pragma once

#include "export/ExportPhase.h"
#include "export/FilterStage.h"
#include "export/VideoEncoder.h"
#include "library/MediaClip.h"
#include "shell/ChildProcess.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The application's one export service: every file the application renders
// is made by one ffmpeg run that this engine starts, watches and reports on
// through its phase. One run at a time: callers start no export while the
// phase is running. Lives on the main thread.
class ExportEngine : public QObject {
    Q_OBJECT
public:
    using Phase = ExportPhase;
    // Finds the ffmpeg to run; the default asks BinaryManager.
    using FfmpegLocator = std::function<std::optional<QString>()>;
    // Builds the picture and sound stages of a one-clip export (reframing,
    // captions, branding, censoring) once its work folder exists. A throw
    // ends the export before ffmpeg starts, with the work folder removed.
    using StageBuilder = std::function<ExportStages(const ExportStageContext&)>;

    explicit ExportEngine(QObject* parent = nullptr);
    explicit ExportEngine(FfmpegLocator findFfmpeg, QObject* parent = nullptr);
    ~ExportEngine() override;

    Phase phase() const { return m_phase; }
    // Callers reset the phase to idle once they have dealt with the result.
    void setPhase(const Phase& phase);
    // The running ffmpeg of the current run, or null.
    ChildProcess* currentProcess() const { return m_currentProcess; }
    bool cancelRequested() const { return m_cancelRequested; }
    // Stops the current run: it ends as cancelled, with the phase idle. A
    // cancel before a run starts is forgotten when it starts.
    void cancel();

    // Turns a selection of one library clip into one MP4 or MP3 file (the
    // clip's own format) inside a new work folder "Trimora-export-" + UUID in
    // the temporary folder, and gives the file's path. A failed or cancelled
    // export removes the folder. Quick Cut then moves the file with
    // moveToDownloads(), which removes the folder too.
    //
    // The stages are where reframing, captions, branding and censoring join
    // the command; see ExportStages. Without them the picture is unchanged.
    QFuture<QString> trim(const MediaClip& clip, double inPoint, double outPoint, bool precise,
                          const StageBuilder& stages = {});

    // Runs ffmpeg with the arguments (ending with the output path) and reports
    // its progress for an output of the given length in seconds. Fails with
    // DownloadError (binaryNotFound, processError) or CancelledError.
    QFuture<void> run(const QStringList& arguments, double totalDuration);

    // The video encoder arguments of a re-encoded MP4 for the frame size. The
    // first call finds out, once for the engine's life, whether a hardware
    // encoder works on this machine.
    QFuture<QStringList> videoEncoderArgs(const std::optional<QSizeF>& size);

    // The user's Downloads folder (created when missing).
    static QString downloadsDirectory();
    // A free path for the name in the folder; see OutputFiles.
    static QString uniqueDestination(const QString& folder, const QString& fileName);
    // Copies the clip's file unchanged to Downloads under its safe title.
    static QString copyToDownloads(const MediaClip& clip);
    // Moves a finished one-clip export to Downloads and removes its work folder.
    static QString moveToDownloads(const QString& file);

signals:
    void phaseChanged(const ExportPhase& phase);

private:
    FfmpegLocator m_findFfmpeg;
    Phase m_phase = Phase::idle();
    QPointer<ChildProcess> m_currentProcess;
    bool m_cancelRequested = false;

    // The hardware encoder found by the probe; known once the probe has run.
    bool m_hardwareKnown = false;
    std::optional<HardwareEncoder> m_hardware;
    struct ProbeWaiter {
        std::shared_ptr<QPromise<QStringList>> promise;
        std::optional<QSizeF> size;
    };
    QList<ProbeWaiter> m_probeWaiters;
};
