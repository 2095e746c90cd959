#include "export/ExportEngine.h"

#include "export/BrandingFont.h"
#include "export/ClipStages.h"
#include "export/ExportFileError.h"
#include "export/Mp4StreamCopy.h"
#include "export/OutputFiles.h"
#include "export/TrimCommand.h"
#include "shell/kit/Async.h"
#include "shell/kit/CaptionFont.h"
#include "shell/kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QUuid>

namespace {

template <typename T> QFuture<T> failedWith(std::exception_ptr error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// Whether the source's streams can be copied into MP4, asked of the ffprobe
// beside the ffmpeg in use. When that cannot be told, the export re-encodes.
QFuture<bool> streamCopyFits(const std::optional<QString>& ffmpeg, const QString& clipPath)
{
    if (!ffmpeg)
        return QtFuture::makeReadyFuture(false);
    const QString ffprobe = QFileInfo(*ffmpeg).absolutePath() + QStringLiteral("/ffprobe");
    if (!QFileInfo(ffprobe).isExecutable())
        return QtFuture::makeReadyFuture(false);
    return Async::background([ffprobe, clipPath] {
        const ProcessResult result = ChildProcess::run(ffprobe, Mp4StreamCopy::probeArguments(clipPath), 30000);
        return result.succeeded() && Mp4StreamCopy::fits(result.standardOutput);
    });
}

} // namespace

QFuture<QString> ExportEngine::trim(const MediaClip& clip, double inPoint, double outPoint, bool precise,
                                    const StageBuilder& buildStages)
{
    const QString workFolder = QDir(QDir::tempPath()).filePath(OutputFiles::exportWorkFolderName(QUuid::createUuid()));
    if (!QDir().mkpath(workFolder))
        return Async::failed<QString>(
            ExportFileError(QStringLiteral("Could not create the export folder “%1”").arg(workFolder)));

    TrimCommand command;
    command.clipPath = clip.fileURL.toLocalFile();
    command.format = clip.format;
    command.inPoint = inPoint;
    command.outPoint = outPoint;
    command.precise = precise;

    // Only a video MP4 of known frame size can be reframed, captioned,
    // branded or censored.
    const bool drawable = clip.format == OutputFormat::mp4 && clip.kind == MediaKind::video && clip.naturalSize;
    const QSize sourceSize =
        drawable ? QSize(int(clip.naturalSize->width()), int(clip.naturalSize->height())) : QSize();
    ExportStages stages;
    if (drawable && buildStages) {
        try {
            stages = buildStages(
                {workFolder, sourceSize, inPoint, outPoint, command.outputDuration(), clip.hasAudio});
        } catch (...) {
            QDir(workFolder).removeRecursively();
            return failedWith<QString>(std::current_exception());
        }
    }
    // The one place where the stages join the command.
    if (drawable)
        command.graph = FilterGraphs::link(stages.picture, stages.sound);

    const std::optional<QSize> reframedSize = drawable ? stages.reframedSize : std::nullopt;
    command.outputPath = QDir(workFolder).filePath(
        TrimNames::fileName(clip.safeTitle(), inPoint, outPoint, reframedSize, clip.format));
    const std::optional<QSizeF> frame =
        drawable ? std::optional<QSizeF>(QSizeF(reframedSize.value_or(sourceSize))) : clip.naturalSize;

    QFuture<bool> copyCheck = command.mayCopy() ? streamCopyFits(m_findFfmpeg(), command.clipPath)
                                                : QtFuture::makeReadyFuture(true);
    const QStringList scratchFiles = stages.scratchFiles;
    const QString output = command.outputPath;
    return copyCheck
        .then(this,
              [this, command, frame](bool fits) mutable {
                  command.copyFitsMp4 = fits;
                  if (!command.reencodes())
                      return QtFuture::makeReadyFuture(command);
                  return videoEncoderArgs(frame).then([command](const QStringList& encoder) mutable {
                      command.videoEncoderArgs = encoder;
                      return command;
                  });
              })
        .unwrap()
        .then(this, [this](const TrimCommand& ready) { return run(ready.arguments(), ready.outputDuration()); })
        .unwrap()
        .then(this,
              [scratchFiles, output] {
                  for (const QString& file : scratchFiles)
                      QFile::remove(file);
                  return output;
              })
        .onFailed(this, [workFolder]() -> QString {
            // Failed or cancelled: no partial file stays behind.
            QDir(workFolder).removeRecursively();
            throw;
        });
}

QFuture<QString> ExportEngine::trim(const MediaClip& clip, double inPoint, double outPoint, bool precise,
                                    const std::optional<BrandingRender>& branding,
                                    const std::optional<Reframe>& reframe,
                                    const std::optional<CaptionRender>& captions,
                                    const std::optional<Headline>& headline)
{
    ClipDrawing drawing;
    drawing.branding = branding;
    if (branding) {
        drawing.brandingFont = BrandingFont::file();
        drawing.brandingNameWidth = &BrandingFont::width;
    }
    drawing.reframe = reframe;
    drawing.captions = captions;
    drawing.headline = headline;
    drawing.censorList = m_censorList ? m_censorList() : CensorList();
    return trim(clip, inPoint, outPoint, precise,
                [drawing](const ExportStageContext& context) {
                    return ClipStages::build(drawing, context, CaptionFont::textMeasure());
                });
}
