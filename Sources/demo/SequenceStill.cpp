/*
 * Produces one exact sequence frame off the main thread. It first checks that a painter exists and
 * that the time lies inside the composition, then finds the stretch covering that time. It copies
 * that stretch, the painter and the frame size into a background job. The job cuts the source
 * frame, turns and scales it the way playback hands frames over, and passes it to the painter.
 */
#include "demo/SequenceStill.h"

#include "library/MediaProbe.h"
#include "kit/Async.h"

#include <QTransform>

namespace SequenceStill {

QFuture<std::optional<QImage>> frame(const SequencePlayerItem& item, double seconds)
{
    const std::optional<PlaybackSource::Picture>& picture = item.source.picture();
    // The negated comparison also turns away NaN, and the composition's end time itself counts as
    // outside.
    if (!picture || !picture->painter || !(seconds >= 0) || seconds >= item.composition.duration())
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    const CompositionStretch* found = item.composition.stretchAt(seconds);
    if (!found)
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    // Copied by value, like the painter and frame size below, so the background job never reaches
    // back into the item.
    const CompositionStretch stretch = *found;
    const std::shared_ptr<const FramePainter> painter = picture->painter;
    const QSize frameSize = picture->frameSize;
    return Async::background([stretch, painter, frameSize, seconds]() -> std::optional<QImage> {
        // A stretch with no picture still goes through the painter, given a null image.
        if (!stretch.hasPicture)
            return painter->paint(QImage(), seconds);
        // For example, a stretch starting at 10 s with an in point of 3 s, asked for 12 s, reads
        // the source at 5 s.
        const double sourceTime = stretch.inPoint + (seconds - stretch.start);
        // expandedTo keeps the requested thumbnail at least 2 × 2.
        const QSizeF upright = QSizeF(stretch.sourceSize.expandedTo(QSize(2, 2)));
        std::optional<QImage> cut = MediaProbe::thumbnailNow(stretch.path, sourceTime, upright);
        if (!cut || cut->isNull())
            return std::nullopt;
        // The painter turns frames upright itself and takes them at the
        // player's working size, as the playback engine hands them over.
        QImage stored = stretch.rotation ? cut->transformed(QTransform().rotate(-stretch.rotation)) : *cut;
        if (frameSize.isValid() && stored.size() != frameSize)
            stored = stored.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return painter->paint(stored, seconds);
    });
}

} // namespace SequenceStill
