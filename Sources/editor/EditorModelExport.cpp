#include "editor/EditorModel.h"

#include "core/AppError.h"
#include "core/export/ExportFileError.h"
#include "captions/SequenceCaptions.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"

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

OutputFormat EditorModel::defaultExportFormat() const
{
    // Sound only when what is left of the sequence in the library is sound
    // only. A piece whose clip left the library tells nothing of its
    // picture, so a sequence left with none of its clips stays a movie.
    bool anyFound = false;
    if (m_services.timeline && m_services.library) {
        for (const TimelineClip& piece : m_services.timeline->clips()) {
            if (const std::optional<MediaClip> source = m_services.library->clip(piece.sourceID)) {
                if (source->kind == MediaKind::video)
                    return OutputFormat::mp4;
                anyFound = true;
            }
        }
    }
    return anyFound ? OutputFormat::mp3 : OutputFormat::mp4;
}

void EditorModel::exportSequence(std::optional<OutputFormat> format)
{
    TimelineModel* timeline = m_services.timeline;
    ExportEngine* exporter = m_services.exporter;
    if (!timeline || !exporter || timeline->clips().isEmpty() || exporter->isBusy() || m_exportJob ||
        !m_services.chooseExportDestination)
        return;
    const OutputFormat chosen = format.value_or(defaultExportFormat());
    SaveRequest request;
    request.proposedName = proposedExportName(chosen);
    request.format = chosen;
    try {
        request.folder = ExportEngine::downloadsDirectory();
    } catch (const AppError&) {
        // The dialog starts in its own folder; the export is not affected.
    }
    const QPointer<EditorModel> self(this);
    const std::optional<QString> destination = m_services.chooseExportDestination(request);
    if (self && destination && !destination->isEmpty())
        self->runExport(chosen, *destination);
}

void EditorModel::setExportJob(const std::optional<OpenExport>& job)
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
    if (!timeline || !exporter || !m_services.library || m_exportJob)
        return QtFuture::makeReadyFuture();
    if (m_player)
        m_player->player()->pause();

    // Everything is taken now: the canvas, the caption style, the drawing
    // and the pieces.
    SequenceExportRequest request = timeline->exportRequest(*m_services.library, format, destination);
    const ProjectDocument project = m_services.projects ? m_services.projects->current() : ProjectDocument();
    request.canvas = project.canvas;
    if (format == OutputFormat::mp4) {
        if (project.captionsOn)
            request.captions = project.captionStyle;
        if (m_services.projects)
            request.headline = project.headline;
    }
    if (m_services.branding)
        request.branding = m_services.branding->render();

    ExportEngine::Job job;
    m_exportAwaitsWords.reset();
    if (!request.captions) {
        job = exporter->start(request);
    } else {
        // Captions need every piece heard first; the job holds the engine
        // meanwhile.
        const QPointer<SequenceCaptions> captions(m_captions);
        const auto awaitsWords = std::make_shared<bool>(true);
        m_exportAwaitsWords = awaitsWords;
        job = exporter->start(
            m_captions->listenNow(timeline->clips()).then(exporter, [request, captions, awaitsWords](bool) {
                *awaitsWords = false;
                return captions ? captions->attachingWords(request) : request;
            }));
    }
    setExportJob(OpenExport{job, destination});

    // The sheet shows the job's end; a cancelled one has closed already.
    const QPointer<EditorModel> model(this);
    const auto setLastSavedPath = m_services.setLastSavedPath;
    const auto reportKeptMovie = m_services.reportKeptMovie;
    return job->result().then(exporter, [model, job, setLastSavedPath, reportKeptMovie](QFuture<QString> exported) {
        bool told = false;
        try {
            const QString file = exported.result();
            if (setLastSavedPath)
                setLastSavedPath(file);
        } catch (const ExportFileError& error) {
            // A finished movie kept out of its folder is told of in a
            // message that stays until answered; the sheet, which would
            // block it, makes way.
            if (error.kept() && reportKeptMovie) {
                reportKeptMovie(*error.kept());
                told = true;
            }
        } catch (...) {
            // The sheet shows the failure; a cancel says nothing.
        }
        if ((told || job->state() == ExportJob::State::cancelled) && model && model->m_exportJob &&
            model->m_exportJob->job == job)
            model->finishExport();
    });
}

void EditorModel::cancelExport()
{
    if (!m_exportJob) {
        m_captions->cancel();
        return;
    }
    const ExportEngine::Job job = m_exportJob->job;
    // The listen made for the export stops with it.
    if (job->state() == ExportJob::State::preparing)
        m_captions->cancel();
    job->cancel();
    finishExport();
}

void EditorModel::abandonExport()
{
    // Still listening when the window goes: the export is given up, as the
    // pieces would lose their words. Any other export goes on in the engine
    // (the encoder check of a first export included) and lands its file.
    if (m_exportJob && m_exportJob->job->state() == ExportJob::State::preparing && m_exportAwaitsWords &&
        *m_exportAwaitsWords)
        m_exportJob->job->cancel();
}

void EditorModel::finishExport()
{
    setExportJob(std::nullopt);
}
