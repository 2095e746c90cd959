#pragma once

#include "branding/BrandingRender.h"
#include "captions/CaptionRender.h"
#include "captions/CaptionStyle.h"
#include "captions/CensorList.h"
#include "captions/Headline.h"
#include "captions/Transcript.h"
#include "downloads/OutputFormat.h"
#include "export/DownloadsFolder.h"
#include "export/EncoderProbe.h"
#include "export/ExportPhase.h"
#include "export/FfmpegRunner.h"
#include "export/FilterStage.h"
#include "library/MediaClip.h"
#include "reframe/CanvasShape.h"
#include "reframe/Reframe.h"

#include <QFuture>
#include <QObject>
#include <QSizeF>
#include <QStringList>

#include <functional>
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
    using FfmpegLocator = FfmpegRunner::FfmpegLocator;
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

    // The runs and their phase; see FfmpegRunner.
    Phase phase() const { return m_runner->phase(); }
    // Callers reset the phase to idle once they have dealt with the result.
    void setPhase(const Phase& phase) { m_runner->setPhase(phase); }
    ChildProcess* currentProcess() const { return m_runner->currentProcess(); }
    bool cancelRequested() const { return m_runner->cancelRequested(); }
    void cancel() { m_runner->cancel(); }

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

    // Renders a sequence into one file that replaces the destination only once
    // it is complete, so a failed or cancelled export leaves it as it was.
    // The pieces are brought to one canvas and rate and joined; captions,
    // headline, branding and censoring go over the whole (MP4 only). Nothing
    // longer than 0.01 s to export fails with DownloadError::processError.
    QFuture<void> exportSequence(const QList<Segment>& segments, OutputFormat format, const QString& destination,
                                 const std::optional<BrandingRender>& branding, CanvasShape canvas, const std::optional<CaptionStyle>& captions,
                                 const std::optional<Headline>& headline);

    // Where exports read the censor lists: the owner hands over the program's
    // one settings store (the coordinator does); without it no word beyond
    // the common ones is censored.
    void setCensorListSource(CensorListSource source);

    QFuture<void> run(const QStringList& arguments, double totalDuration)
    {
        return m_runner->run(arguments, totalDuration);
    }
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
    void phaseChanged(const ExportPhase& phase);

private:
    FfmpegLocator m_findFfmpeg;
    CensorListSource m_censorList;
    FfmpegRunner* m_runner;
    EncoderProbe* m_encoders;
};
