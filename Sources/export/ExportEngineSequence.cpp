/*
 * Renders a sequence export. It builds the command from the request, refuses one with no pieces,
 * makes a locked work folder in the temporary folder, and points ffmpeg's output there under the
 * destination's file name. For MP4 it adds the drawing stages and waits for the encoder arguments;
 * chained continuations then run ffmpeg and move the rendered file over the destination. When that
 * move fails, the finished movie is kept through DownloadsFolder and the job fails with a
 * KeptMovie error naming the cause.
 */
#include "export/ExportEngine.h"

#include "export/BrandingFont.h"
#include "export/DownloadsFolder.h"
#include "core/common/ScratchFolders.h"
#include "core/export/ExportError.h"
#include "core/export/ExportFileError.h"
#include "core/export/KeptMovie.h"
#include "core/export/OutputFiles.h"
#include "core/export/SequenceCommand.h"
#include "core/export/SequenceStages.h"
#include "core/log/DebugLog.h"
#include "kit/CaptionFont.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

void ExportEngine::exportSequence(const Job& job, const SequenceExportRequest& request)
{
    // A prepared job may already have been cancelled, or may have failed as busy.
    if (job->isFinished())
        return;
    SequenceCommand command = SequenceCommand::forRequest(request);
    // A request with nothing to export ends here, before any folder is made.
    if (command.pieces.isEmpty()) {
        job->finishFailed(std::make_exception_ptr(ExportError::nothingToExport()));
        return;
    }
    // The same total times the stages and drives the runner's progress.
    const double total = command.totalDuration();

    const QString workFolder =
        QDir(QDir::tempPath()).filePath(OutputFiles::sequenceWorkFolderName(QUuid::createUuid()));
    // A null lock means the folder could not be made; a held lock marks the folder live for other
    // instances' cleanup.
    std::unique_ptr<QLockFile> lock = ScratchFolders::make(workFolder);
    if (!lock) {
        job->finishFailed(std::make_exception_ptr(
            ExportFileError(QStringLiteral("Could not create the export folder “%1”").arg(workFolder))));
        return;
    }
    // From here the job holds the folder, so every failure below removes it.
    job->setWorkFolder(workFolder, std::move(lock));

    // ffmpeg writes into the work folder, under the destination's name so
    // that it picks the same container; the file takes the destination's place
    // only once it is complete.
    const QString destination = request.destination;
    // For example, the destination /out/Reel.mp4 renders as <work folder>/Reel.mp4.
    command.outputPath = QDir(workFolder).filePath(QFileInfo(destination).fileName());

    if (request.format == OutputFormat::mp4) {
        SequenceDrawing drawing;
        drawing.branding = request.branding;
        if (request.branding) {
            drawing.brandingFont = BrandingFont::file();
            drawing.brandingNameWidth = &BrandingFont::width;
        }
        drawing.captions = request.captions;
        drawing.headline = request.headline;
        // The lists are read afresh for this export; without a source only an empty list is used.
        drawing.censorList = m_censorList ? m_censorList() : CensorList();
        // A throw while building stages ends the job before ffmpeg starts, and the folder is
        // removed.
        try {
            const SequenceStages stages = SequenceStageBuilder::build(
                drawing, command.pieces, {workFolder, command.frame.width, command.frame.height, total},
                CaptionFont::textMeasure());
            command.picture = stages.picture;
            command.censor = stages.censor;
        } catch (...) {
            job->removeWorkFolder();
            job->finishFailed(std::current_exception());
            return;
        }
    }

    // MP3 goes on at once with no encoder arguments; only MP4 waits for the probe.
    QFuture<SequenceCommand> ready = QtFuture::makeReadyFuture(command);
    if (request.format == OutputFormat::mp4) {
        ready = videoEncoderArgs(QSizeF(command.frame.width, command.frame.height))
                    .then(this, [command](const QStringList& encoder) mutable {
                        command.videoEncoderArgs = encoder;
                        return command;
                    });
    }
    // A failure names the file being made, and each piece's file by its clip.
    ExportFailure::Subject subject{QFileInfo(destination).fileName(), QStringLiteral("exported"), QDir::tempPath(), {}};
    // Each input is named by its title, or by its safeTitle when the title is empty.
    for (const SequenceExportPiece& piece : request.pieces)
        subject.inputs.append({piece.source.path, piece.source.title.isEmpty() ? piece.source.safeTitle
                                                                                : piece.source.title});
    const QString rendered = command.outputPath;
    ready
        .then(this, [this, total, job, subject](const SequenceCommand& full) {
            return runCommand(full.arguments(), total, job, subject);
        })
        .unwrap()
        .then(this, [job, rendered, destination, subject](QFuture<void> ran) {
            try {
                ran.waitForFinished();
                // A job that ended while ffmpeg ran counts as cancelled even if ffmpeg finished,
                // so the destination is never replaced.
                if (job->isFinished())
                    throw CancelledError();
                // moveReplacing returns an empty string on success, and otherwise a description of
                // the problem.
                const QString problem = OutputFiles::moveReplacing(rendered, destination);
                if (!problem.isEmpty()) {
                    debugLog(QStringLiteral("the finished export could not take its place at ") + destination
                             + QStringLiteral(": ") + problem);
                    // The finished movie is kept, never removed with the
                    // work folder; the folder goes only once it is out.
                    const QString folder = QFileInfo(destination).absolutePath();
                    const QString cause =
                        KeptMovie::causeOf(problem, QFileInfo(folder).fileName(), DownloadsFolder::isDownloads(folder));
                    // keep may give back the same path when it cannot move the movie out; the
                    // folder then stays, because the movie is still inside it.
                    const QString kept = DownloadsFolder::keep(rendered);
                    if (kept != rendered)
                        job->removeWorkFolder();
                    job->finishFailed(std::make_exception_ptr(ExportFileError(KeptMovie{kept, cause})));
                    return;
                }
                // Removed only after the move; removing it earlier would delete the render.
                job->removeWorkFolder();
                job->finishDone(destination);
            } catch (...) {
                // Failed or cancelled: the partial file goes with the folder;
                // the destination and the inputs are untouched.
                if (!job->process())
                    job->removeWorkFolder();
                job->finishFailed(std::current_exception());
            }
        });
}
