#pragma once

#include "branding/BrandingRender.h"
#include "captions/CaptionRender.h"
#include "captions/CaptionStyle.h"
#include "captions/CensorList.h"
#include "captions/Headline.h"
#include "captions/Transcript.h"
#include "export/ExportPhase.h"
#include "export/FilterStage.h"
#include "export/VideoEncoder.h"
#include "library/MediaClip.h"
#include "reframe/CanvasShape.h"
#include "reframe/Reframe.h"
#include "shell/kit/ChildProcess.h"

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
    // The user's censor lists, read afresh for every export.
    using CensorListSource = std::function<CensorList()>;

    // One piece of a sequence export, made by the caller from its timeline.
    struct Segment {
        MediaClip clip;
        double inPoint = 0; // in the clip's own seconds
        double outPoint = 0;
        std::optional<Reframe> reframe; // the piece's own framing; none: the default
        QList<TranscriptWord> words;    // the clip's transcript words, or none
    };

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
    // The same with the stages made here: the framing (none: the default),
    // the captions with the headline, the branding, and the muting of swear
    // words when the caption style censors.
    QFuture<QString> trim(const MediaClip& clip, double inPoint, double outPoint, bool precise,
                          const std::optional<BrandingRender>& branding, const std::optional<Reframe>& reframe, const std::optional<CaptionRender>& captions,
                          const std::optional<Headline>& headline);

    // Renders a whole sequence into one MP4 or MP3 file at the destination,
    // which it replaces: each piece is trimmed, brought to one canvas and
    // frame rate (black for a sound-only clip, silence for a clip without
    // sound), the pieces are joined, and the captions across the sequence,
    // the headline, the branding and the censoring go over the whole (MP4
    // only). ffmpeg
    // writes into a work folder "Trimora-sequence-" + UUID in the temporary
    // folder; the result takes the destination's place only once it is
    // complete, so a failed or cancelled export leaves the destination as it
    // was. On success the phase is done with the destination. No piece longer
    // than 0.01 s fails with DownloadError::processError "Nothing to export".
    QFuture<void> exportSequence(const QList<Segment>& segments, OutputFormat format, const QString& destination,
                                 const std::optional<BrandingRender>& branding, CanvasShape canvas, const std::optional<CaptionStyle>& captions,
                                 const std::optional<Headline>& headline);

    // Where exports read the censor lists: the owner hands over the program's
    // one settings store (the coordinator does); without it no word beyond
    // the common ones is censored.
    void setCensorListSource(CensorListSource source);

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
    CensorListSource m_censorList;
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
