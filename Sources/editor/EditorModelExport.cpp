#include "editor/EditorModel.h"

#include "AppError.h"
#include "captions/SequenceCaptions.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"

#include <QFile>
#include <QFileDialog>
#include <QPromise>
#include <QTimer>

// One export, from the confirmed save dialog to its end. The canvas, the
// caption style and the pieces are taken when it starts.
struct EditorModel::ExportRun {
    enum class Stage { preparing, exporting, finished };

    ExportJob job;
    OutputFormat format = OutputFormat::mp4;
    CanvasShape canvas = CanvasShape::original;
    std::optional<CaptionStyle> captionStyle;
    QList<TimelineClip> clips;
    QList<ExportEngine::Segment> segments;

    QPointer<ExportEngine> exporter;
    std::function<void(const QString&)> setLastSavedPath;
    Stage stage = Stage::preparing;
    bool cancelled = false;
    QMetaObject::Connection recancel;
    QPromise<void> done;
};

QString EditorModel::proposedExportName(OutputFormat format) const
{
    QString name = sequenceFileName;
    if (m_services.timeline && m_services.library && m_services.timeline->clips().size() == 1) {
        if (const std::optional<MediaClip> source =
                m_services.library->clip(m_services.timeline->clips().first().sourceID))
            name = source->safeTitle();
    }
    return name + QLatin1Char('.') + (format == OutputFormat::mp4 ? QStringLiteral("mp4") : QStringLiteral("mp3"));
}

void EditorModel::exportSequence(std::optional<OutputFormat> format)
{
    TimelineModel* timeline = m_services.timeline;
    ExportEngine* exporter = m_services.exporter;
    if (!timeline || !exporter || timeline->clips().isEmpty() || exporter->phase().isRunning() || m_exportJob)
        return;
    const OutputFormat chosen =
        format.value_or(m_services.library && timeline->hasVideo(*m_services.library) ? OutputFormat::mp4
                                                                                       : OutputFormat::mp3);
    SaveRequest request;
    request.proposedName = proposedExportName(chosen);
    request.format = chosen;
    try {
        request.folder = ExportEngine::downloadsDirectory();
    } catch (const AppError&) {
        // The dialog starts in its own folder; the export is not affected.
    }
    const QPointer<EditorModel> self(this);
    const std::optional<QString> destination = m_chooseDestination(request, m_window);
    if (self && destination && !destination->isEmpty())
        self->runExport(chosen, *destination);
}

std::optional<QString> EditorModel::askWithDialog(const SaveRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const bool movie = request.format == OutputFormat::mp4;
    dialog.setNameFilter(movie ? QStringLiteral("MPEG-4 movie (*.mp4)") : QStringLiteral("MP3 audio (*.mp3)"));
    dialog.setDefaultSuffix(movie ? QStringLiteral("mp4") : QStringLiteral("mp3"));
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    dialog.selectFile(request.proposedName);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void EditorModel::setExportJob(const std::optional<ExportJob>& job)
{
    if (job == m_exportJob)
        return;
    m_exportJob = job;
    emit exportJobChanged();
}

QFuture<void> EditorModel::runExport(OutputFormat format, const QString& destination)
{
    TimelineModel* timeline = m_services.timeline;
    ExportEngine* exporter = m_services.exporter;
    if (!timeline || !exporter || !m_services.library)
        return QtFuture::makeReadyFuture();
    if (m_player)
        m_player->player()->pause();
    exporter->setPhase(ExportPhase::idle());

    auto run = std::make_shared<ExportRun>();
    run->job = ExportJob{QUuid::createUuid(), destination};
    run->format = format;
    const ProjectDocument project = m_services.projects ? m_services.projects->current() : ProjectDocument();
    run->canvas = project.canvas;
    if (project.captionsOn && format == OutputFormat::mp4)
        run->captionStyle = project.captionStyle;
    run->clips = timeline->clips();
    run->segments = timeline->segments(*m_services.library);
    run->exporter = exporter;
    run->setLastSavedPath = m_services.setLastSavedPath;
    run->done.start();
    m_export = run;
    setExportJob(run->job);

    QFuture<void> finished = run->done.future();
    if (!run->captionStyle) {
        exportPrepared(run);
        return finished;
    }
    // Captions need every piece heard first.
    m_captions->listenNow(run->clips).then(this, [this, run](bool) {
        if (run->stage != ExportRun::Stage::preparing)
            return;
        if (run->cancelled) {
            run->stage = ExportRun::Stage::finished;
            run->done.finish();
            return;
        }
        run->segments = m_captions->attachingWords(run->segments);
        exportPrepared(run);
    });
    return finished;
}

void EditorModel::exportPrepared(const std::shared_ptr<ExportRun>& run)
{
    ExportEngine* exporter = run->exporter;
    if (!exporter) {
        run->stage = ExportRun::Stage::finished;
        run->done.finish();
        return;
    }
    run->stage = ExportRun::Stage::exporting;
    const std::optional<BrandingRender> branding =
        m_services.branding ? m_services.branding->render() : std::optional<BrandingRender>();
    std::optional<Headline> headline;
    if (run->format == OutputFormat::mp4 && m_services.projects)
        headline = m_services.projects->current().headline;

    // The engine forgets a cancel made before its ffmpeg started (it may
    // still be preparing the command); a cancelled run stops that ffmpeg as
    // soon as it exists, so it never finishes unseen.
    const auto stopIfCancelled = [run] {
        ExportEngine* engine = run->exporter;
        if (run->cancelled && run->stage == ExportRun::Stage::exporting && engine && engine->currentProcess() &&
            !engine->cancelRequested())
            engine->cancel();
    };
    run->recancel = connect(exporter, &ExportEngine::phaseChanged, exporter, [run, stopIfCancelled] {
        stopIfCancelled();
        // The phase turns running just before the process is handed over.
        if (run->exporter)
            QTimer::singleShot(0, run->exporter, stopIfCancelled);
    });

    const QPointer<EditorModel> model(this);
    exporter
        ->exportSequence(run->segments, run->format, run->job.destination, branding, run->canvas, run->captionStyle,
                         headline)
        .then(exporter, [model, run](QFuture<void> exported) {
            QObject::disconnect(run->recancel);
            run->stage = ExportRun::Stage::finished;
            bool cancelled = false;
            try {
                exported.waitForFinished();
                if (run->cancelled) {
                    // Finished before the cancel could reach ffmpeg: the
                    // user asked for no file.
                    QFile::remove(run->job.destination);
                    cancelled = true;
                } else if (run->setLastSavedPath) {
                    run->setLastSavedPath(run->job.destination);
                }
            } catch (const CancelledError&) {
                cancelled = true;
            } catch (...) {
                // The engine shows the failure through its phase.
            }
            if (cancelled && model && model->m_export == run && model->m_exportJob == run->job)
                model->finishExport();
            else if (cancelled && run->exporter && run->exporter->phase().kind() == ExportPhase::Kind::done)
                run->exporter->setPhase(ExportPhase::idle());
            run->done.finish();
        });
}

void EditorModel::cancelExport()
{
    // Marked before the listen is stopped: its answer may arrive at once.
    const std::shared_ptr<ExportRun> run = m_export;
    if (run)
        run->cancelled = true;
    m_captions->cancel();
    ExportEngine* exporter = m_services.exporter;
    // Only this export's own ffmpeg is stopped; before it runs, the sheet
    // closes at once and the run stops itself (see exportPrepared).
    if (!run || run->stage != ExportRun::Stage::exporting || !exporter || !exporter->phase().isRunning()) {
        finishExport();
        return;
    }
    exporter->cancel();
}

void EditorModel::abandonExport()
{
    // Still listening: the listen's answer will not reach a model that is gone.
    if (m_export && m_export->stage == ExportRun::Stage::preparing) {
        m_export->stage = ExportRun::Stage::finished;
        m_export->done.finish();
    }
}

void EditorModel::finishExport()
{
    if (m_services.exporter)
        m_services.exporter->setPhase(ExportPhase::idle());
    setExportJob(std::nullopt);
}
