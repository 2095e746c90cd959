/*
 * Exports one clip. It makes a locked work folder, builds the trim command and, for a drawable
 * source, the picture and sound stages, then names the output from the title, in and out points,
 * reframed size and format. When the command may copy streams it asks ffprobe whether they fit
 * MP4, and it fetches encoder arguments only when the command re-encodes. It then runs ffmpeg and,
 * on success, deletes the stages' scratch files, leaving the output inside the folder for the
 * caller to move.
 */
#include "export/ExportEngine.h"

#include "export/BrandingFont.h"
#include "core/common/ScratchFolders.h"
#include "core/export/ClipStages.h"
#include "core/export/ExportFileError.h"
#include "core/export/Mp4StreamCopy.h"
#include "core/export/OutputFiles.h"
#include "core/export/TrimCommand.h"
#include "kit/Async.h"
#include "kit/CaptionFont.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

namespace {

// Whether the source's streams can be copied into MP4, asked of the ffprobe
// beside the ffmpeg in use. When that cannot be told, the export re-encodes.
QFuture<bool> streamCopyFits(const std::optional<QString>& ffmpeg, const QString& clipPath)
{
    // With no ffmpeg found there is no ffprobe to ask, so the export re-encodes.
    if (!ffmpeg)
        return QtFuture::makeReadyFuture(false);
    // Only an ffprobe in ffmpeg's own folder is used.
    const QString ffprobe = QFileInfo(*ffmpeg).absolutePath() + QStringLiteral("/ffprobe");
    if (!QFileInfo(ffprobe).isExecutable())
        return QtFuture::makeReadyFuture(false);
    return Async::background([ffprobe, clipPath] {
        // A probe that does not succeed counts as not fitting.
        const ProcessResult result = ChildProcess::run(ffprobe, Mp4StreamCopy::probeArguments(clipPath), 30000);
        return result.succeeded() && Mp4StreamCopy::fits(result.standardOutput);
    });
}

// A failed save names the clip, and the clip's own file plainly.
ExportFailure::Subject failureSubject(const ExportSource& source)
{
    // The empty second name makes the clip's file named plainly, as the overview of failures asks.
    return {source.title.isEmpty() ? source.safeTitle : source.title, QStringLiteral("saved"), QDir::tempPath(),
            {{source.path, QString()}}};
}

} // namespace

ExportEngine::StageBuilder ExportEngine::drawingStages(const ClipExportRequest& request) const
{
    ClipDrawing drawing;
    drawing.branding = request.branding;
    if (request.branding) {
        drawing.brandingFont = BrandingFont::file();
        drawing.brandingNameWidth = &BrandingFont::width;
    }
    drawing.reframe = request.reframe;
    drawing.captions = request.captions;
    drawing.headline = request.headline;
    // The censor lists are read now, when the builder is made, not when the stages are built.
    drawing.censorList = m_censorList ? m_censorList() : CensorList();
    // The drawing is captured by value, so the builder outlives this request.
    return [drawing](const ExportStageContext& context) {
        return ClipStages::build(drawing, context, CaptionFont::textMeasure());
    };
}

void ExportEngine::exportClip(const Job& job, const ClipExportRequest& request, const StageBuilder& buildStages)
{
    // A prepared job may already have been cancelled, or may have failed as busy.
    if (job->isFinished())
        return;
    const ExportSource& source = request.source;
    const QString workFolder = QDir(QDir::tempPath()).filePath(OutputFiles::exportWorkFolderName(QUuid::createUuid()));
    // A null lock means the folder could not be made.
    std::unique_ptr<QLockFile> lock = ScratchFolders::make(workFolder);
    if (!lock) {
        job->finishFailed(std::make_exception_ptr(
            ExportFileError(QStringLiteral("Could not create the export folder “%1”").arg(workFolder))));
        return;
    }
    job->setWorkFolder(workFolder, std::move(lock));

    TrimCommand command;
    command.clipPath = source.path;
    command.format = source.format;
    command.inPoint = request.inPoint;
    command.outPoint = request.outPoint;
    command.precise = request.precise;

    // naturalSize is dereferenced only when the source is drawable.
    const bool drawable = source.isDrawable();
    const QSize sourceSize =
        drawable ? QSize(int(source.naturalSize->width()), int(source.naturalSize->height())) : QSize();
    ExportStages stages;
    // A caller's null builder leaves the stages empty, but the graph is still linked below.
    if (drawable && buildStages) {
        try {
            // A throw here ends the job before ffmpeg starts, and the folder is removed.
            stages = buildStages({workFolder, sourceSize, request.inPoint, request.outPoint, command.outputDuration(),
                                  source.hasAudio});
        } catch (...) {
            job->removeWorkFolder();
            job->finishFailed(std::current_exception());
            return;
        }
    }
    // The one place where the stages join the command.
    if (drawable)
        command.graph = FilterGraphs::link(stages.picture, stages.sound);

    // A non-drawable source never names a reframed size.
    const std::optional<QSize> reframedSize = drawable ? stages.reframedSize : std::nullopt;
    command.outputPath = QDir(workFolder).filePath(
        TrimNames::fileName(source.safeTitle, request.inPoint, request.outPoint, reframedSize, source.format));
    // For example, a 1920×1080 source reframed to 1080×1920 gives 1080×1920; an unreframed one
    // gives 1920×1080; a non-drawable source passes its naturalSize through.
    const std::optional<QSizeF> frame =
        drawable ? std::optional<QSizeF>(QSizeF(reframedSize.value_or(sourceSize))) : source.naturalSize;

    // When the command cannot copy, the check is skipped with a ready true, and reencodes decides
    // the rest.
    QFuture<bool> copyCheck = command.mayCopy() ? streamCopyFits(m_findFfmpeg(), command.clipPath)
                                                : QtFuture::makeReadyFuture(true);
    const QStringList scratchFiles = stages.scratchFiles;
    const QString output = command.outputPath;
    copyCheck
        .then(this,
              [this, command, frame, job](bool fits) mutable {
                  // A job ended while ffprobe ran throws here, and the throw flows down the chain
                  // to the final catch.
                  if (job->isFinished())
                      throw CancelledError();
                  command.copyFitsMp4 = fits;
                  // A stream copy needs no encoder arguments.
                  if (!command.reencodes())
                      return QtFuture::makeReadyFuture(command);
                  return videoEncoderArgs(frame).then([command](const QStringList& encoder) mutable {
                      command.videoEncoderArgs = encoder;
                      return command;
                  });
              })
        .unwrap()
        .then(this,
              [this, job, subject = failureSubject(source)](const TrimCommand& ready) {
                  return runCommand(ready.arguments(), ready.outputDuration(), job, subject);
              })
        .unwrap()
        .then(this, [job, scratchFiles, output](QFuture<void> ran) {
            try {
                ran.waitForFinished();
                // Scratch files are removed only on success; on failure they go with the folder.
                for (const QString& file : scratchFiles)
                    QFile::remove(file);
                // The output stays in the work folder; the job's owner moves it, for example with
                // moveToDownloads.
                job->finishDone(output);
            } catch (...) {
                // Failed or cancelled: no partial file stays behind.
                if (!job->process())
                    job->removeWorkFolder();
                job->finishFailed(std::current_exception());
            }
        });
}
