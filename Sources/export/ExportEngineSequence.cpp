#include "export/ExportEngine.h"

#include "downloads/DownloadError.h"
#include "export/BrandingFont.h"
#include "export/ExportFileError.h"
#include "export/OutputFiles.h"
#include "export/SequenceCommand.h"
#include "export/SequenceStages.h"
#include "shell/kit/Async.h"
#include "shell/kit/CaptionFont.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

SequencePiece pieceOf(const ExportEngine::Segment& segment)
{
    SequencePiece piece;
    piece.path = segment.clip.filePath();
    piece.isAudioClip = segment.clip.kind == MediaKind::audio;
    piece.naturalSize = segment.clip.naturalSize;
    piece.frameRate = segment.clip.frameRate;
    piece.hasAudio = segment.clip.hasAudio;
    piece.inPoint = segment.inPoint;
    piece.outPoint = segment.outPoint;
    piece.reframe = segment.reframe;
    return piece;
}

} // namespace

QFuture<void> ExportEngine::exportSequence(const QList<Segment>& segments, OutputFormat format,
                                           const QString& destination,
                                           const std::optional<BrandingRender>& branding, CanvasShape canvas,
                                           const std::optional<CaptionStyle>& captions,
                                           const std::optional<Headline>& headline)
{
    QList<SequencePiece> pieces;
    QList<CaptionSegment> captionPieces;
    for (const Segment& segment : segments) {
        if (segment.outPoint - segment.inPoint > 0.01) {
            pieces << pieceOf(segment);
            captionPieces << CaptionSegment{segment.words, segment.inPoint, segment.outPoint};
        }
    }
    if (pieces.isEmpty())
        return Async::failed<void>(DownloadError::processError(QStringLiteral("Nothing to export")));

    SequenceCommand command;
    command.pieces = pieces;
    command.format = format;
    command.canvas = canvas;
    command.frame = SequenceCommand::frameFor(pieces, canvas);
    const double total = command.totalDuration();

    const QString workFolder =
        QDir(QDir::tempPath()).filePath(OutputFiles::sequenceWorkFolderName(QUuid::createUuid()));
    if (!QDir().mkpath(workFolder))
        return Async::failed<void>(
            ExportFileError(QStringLiteral("Could not create the export folder “%1”").arg(workFolder)));

    // ffmpeg writes into the work folder, under the destination's name so
    // that it picks the same container; the file takes the destination's place
    // only once it is complete.
    command.outputPath = QDir(workFolder).filePath(QFileInfo(destination).fileName());

    if (format == OutputFormat::mp4) {
        SequenceDrawing drawing;
        drawing.branding = branding;
        if (branding) {
            drawing.brandingFont = BrandingFont::file();
            drawing.brandingNameWidth = &BrandingFont::width;
        }
        drawing.captions = captions;
        drawing.headline = headline;
        drawing.censorList = m_censorList ? m_censorList() : CensorList();
        try {
            const SequenceStages stages = SequenceStageBuilder::build(
                drawing, captionPieces, {workFolder, command.frame.width, command.frame.height, total},
                CaptionFont::textMeasure());
            command.picture = stages.picture;
            command.censor = stages.censor;
        } catch (...) {
            QDir(workFolder).removeRecursively();
            QPromise<void> promise;
            promise.start();
            promise.setException(std::current_exception());
            promise.finish();
            return promise.future();
        }
    }

    QFuture<SequenceCommand> ready = QtFuture::makeReadyFuture(command);
    if (format == OutputFormat::mp4) {
        ready = videoEncoderArgs(QSizeF(command.frame.width, command.frame.height))
                    .then(this, [command](const QStringList& encoder) mutable {
                        command.videoEncoderArgs = encoder;
                        return command;
                    });
    }
    const QString rendered = command.outputPath;
    return ready.then(this, [this, total](const SequenceCommand& full) { return run(full.arguments(), total); })
        .unwrap()
        .then(this,
              [this, rendered, destination, workFolder] {
                  const QString problem = OutputFiles::moveReplacing(rendered, destination);
                  QDir(workFolder).removeRecursively();
                  if (!problem.isEmpty()) {
                      const ExportFileError error(
                          QStringLiteral("Could not save “%1”: %2").arg(QFileInfo(destination).fileName(), problem));
                      setPhase(Phase::failed(error.errorDescription()));
                      throw error;
                  }
                  setPhase(Phase::done(destination));
              })
        .onFailed(this, [workFolder] {
            // Failed or cancelled: the partial file goes with the folder; the
            // destination and the inputs are untouched.
            QDir(workFolder).removeRecursively();
            throw;
        });
}
