/*
 * Turns the timeline into the forms the rest of the application uses: a render size and an export
 * request read straight from the library, and a playable item built on a worker. The build reads
 * the library clips on the calling thread into a map keyed by source id. On the worker it checks
 * each file with SourceCheck and makes the composition. It then lays out two matching piece lists,
 * pictures and sounds, with the filler clip covering whatever a stretch lacks.
 */
#include "sequence/TimelineModel.h"

#include "library/ClipLibrary.h"
#include "core/log/DebugLog.h"
#include "sequence/SequenceFiller.h"
#include "sequence/SequencePainter.h"
#include "sequence/SourceCheck.h"
#include "kit/Async.h"

#include <QHash>

#include <cmath>

namespace {

// The largest side of the frames a sequence is drawn from: the full size of
// common sources on the original canvas, where they are shown as they are,
// and less where a framing scales its crops anyway.
constexpr int workingSideOriginal = 1920;
constexpr int workingSideReframed = 1280;

CompositionSource compositionSource(const MediaClip& clip)
{
    CompositionSource source;
    source.path = clip.filePath();
    source.isVideo = clip.kind == MediaKind::video;
    source.naturalSize = clip.naturalSize;
    source.hasAudio = clip.hasAudio;
    return source;
}

// The filler repeated over a stretch of the given length.
QList<PlaybackSource::Piece> fillerPieces(const QString& filler, double length)
{
    QList<PlaybackSource::Piece> pieces;
    // The 1e-6 bound keeps rounding leftovers from adding an empty piece. For 130 s this gives
    // pieces of 60, 60 and 10 s, each from the filler's start.
    for (double left = length; left > 1e-6; left -= SequenceFiller::length)
        pieces << PlaybackSource::Piece{QUrl::fromLocalFile(filler), 0, std::min(left, SequenceFiller::length)};
    return pieces;
}

} // namespace

SequenceComposition::Lookup TimelineModel::lookup(const ClipLibrary& library)
{
    // The lookup captures the library by reference, so it must not outlive the library it was made
    // from.
    return [&library](const QUuid& id) -> std::optional<CompositionSource> {
        const std::optional<MediaClip> clip = library.clip(id);
        if (!clip)
            return std::nullopt;
        return compositionSource(*clip);
    };
}

std::optional<QSize> TimelineModel::renderSize(const ClipLibrary& library, CanvasShape canvas) const
{
    return SequenceComposition::renderSize(m_clips, canvas, lookup(library));
}

SequenceExportRequest TimelineModel::exportRequest(const ClipLibrary& library, OutputFormat format,
                                                  const QString& destination) const
{
    SequenceExportRequest request;
    request.format = format;
    request.destination = destination;
    // Pieces whose clip has left the library are skipped, so the export can have fewer pieces than
    // the timeline.
    for (const TimelineClip& piece : m_clips) {
        const std::optional<MediaClip> clip = library.clip(piece.sourceID);
        if (!clip)
            continue;
        SequenceExportPiece exported;
        exported.sourceID = clip->id;
        exported.source = clip->exportSource();
        exported.inPoint = piece.inPoint;
        exported.outPoint = piece.outPoint;
        exported.reframe = piece.reframe;
        request.pieces << exported;
    }
    return request;
}

QFuture<std::optional<SequencePlayerItem>> TimelineModel::makePlayerItem(const ClipLibrary& library,
                                                                         CanvasShape canvas)
{
    // What the worker needs, read here on the main thread: the pieces and
    // the library clips they cut from.
    QHash<QUuid, CompositionSource> sources;
    // Each source id is looked up once. Ids missing from the library stay out of the map, and the
    // worker's lookup gives none for them.
    for (const TimelineClip& piece : m_clips)
        if (!sources.contains(piece.sourceID))
            if (const std::optional<MediaClip> clip = library.clip(piece.sourceID))
                sources.insert(piece.sourceID, compositionSource(*clip));
    // The worker gets copies of the list and the shared check, so edits made later on the main
    // thread do not reach a running build.
    const QList<TimelineClip> clips = m_clips;
    const std::shared_ptr<SourceCheck> check = m_sourceCheck;

    QFuture<std::optional<SequencePlayerItem>> job = Async::background([clips, sources, check, canvas]() mutable {
        QStringList paths;
        for (const CompositionSource& source : sources)
            paths << source.path;
        const QHash<QString, SourceCheck::Facts> facts = check->factsNow(paths);
        for (CompositionSource& source : sources) {
            // A path missing from the facts gets the default: not readable, no rotation.
            source.readable = facts.value(source.path).readable;
            source.rotation = facts.value(source.path).rotation;
        }
        const SequenceComposition composition = SequenceComposition::make(
            clips, canvas, [&sources](const QUuid& id) -> std::optional<CompositionSource> {
                const auto found = sources.constFind(id);
                return found == sources.cend() ? std::nullopt : std::optional<CompositionSource>(*found);
            });
        // With nothing to play, the build ends before any filler is made.
        if (composition.isEmpty())
            return std::optional<SequencePlayerItem>();

        QString filler;
        try {
            filler = SequenceFiller::ensureNow();
        } catch (const AppError& error) {
            debugLog(QStringLiteral("The sequence cannot be played: ") + error.errorDescription());
            return std::optional<SequencePlayerItem>();
        }
        QList<PlaybackSource::Piece> pictures;
        QList<PlaybackSource::Piece> sounds;
        for (const CompositionStretch& stretch : composition.stretches()) {
            const PlaybackSource::Piece own{QUrl::fromLocalFile(stretch.path), stretch.inPoint, stretch.length};
            // Each stretch adds its full length to both lists, as its own file or as filler, so
            // picture and sound stay aligned.
            if (stretch.hasPicture)
                pictures << own;
            else
                pictures << fillerPieces(filler, stretch.length);
            if (stretch.hasSound)
                sounds << own;
            else
                sounds << fillerPieces(filler, stretch.length);
        }
        // Every frame is rendered stretched to one size, then turned upright
        // and framed or fitted by the piece it belongs to.
        const int side = composition.canvas() == CanvasShape::original ? workingSideOriginal : workingSideReframed;
        PlaybackSource::Picture picture;
        picture.frameSize = composition.workingFrame(side);
        // Frames arrive stretched to the working frame, and the painter restores each source's
        // shape.
        picture.keepAspect = false;
        // The painter's cap is the original-canvas side whatever size the working frames are, so
        // its output can be larger than the frames it is given.
        picture.painter = std::make_shared<SequencePainter>(composition, workingSideOriginal);
        SequencePlayerItem item;
        item.source = PlaybackSource::sequence(pictures, sounds).withPicture(picture);
        item.duration = composition.duration();
        item.composition = composition;
        return std::optional<SequencePlayerItem>(item);
    });
    // Finished jobs are pruned on each new build, so the destructor waits only on the latest ones.
    m_jobs.removeIf([](const QFuture<std::optional<SequencePlayerItem>>& running) { return running.isFinished(); });
    m_jobs.append(job);
    return job;
}
