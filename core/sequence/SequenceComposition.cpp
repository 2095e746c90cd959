#include "core/sequence/SequenceComposition.h"

#include <algorithm>
#include <cmath>

Reframe SequenceComposition::defaultFraming()
{
    // Reframe's own defaults: fill style, centred fill and game crops, the
    // face crop low on the left at zoom 3, the face cam on top with 38 %.
    return Reframe{};
}

std::optional<QSize> SequenceComposition::renderSize(const QList<TimelineClip>& clips, CanvasShape canvas,
                                                     const Lookup& lookup)
{
    for (const TimelineClip& clip : clips) {
        const std::optional<CompositionSource> source = lookup(clip.sourceID);
        if (!source || !source->isVideo)
            continue;
        // Without a known size the frame is what the export would make of
        // such a source.
        double width = fallbackFrame.width();
        double height = fallbackFrame.height();
        if (source->naturalSize && std::isfinite(source->naturalSize->width())
            && std::isfinite(source->naturalSize->height())) {
            width = source->naturalSize->width();
            height = source->naturalSize->height();
        }
        const CanvasShapes::Size size = CanvasShapes::outputSize(
            canvas, int(std::clamp(std::trunc(width), 0.0, 1e6)), int(std::clamp(std::trunc(height), 0.0, 1e6)));
        return QSize(size.width, size.height);
    }
    return std::nullopt;
}

SequenceComposition SequenceComposition::make(const QList<TimelineClip>& clips, CanvasShape canvas,
                                              const Lookup& lookup)
{
    SequenceComposition composition;
    composition.m_canvas = canvas;
    composition.m_frameSize = renderSize(clips, canvas, lookup).value_or(fallbackFrame);
    double cursor = 0;
    for (const TimelineClip& clip : clips) {
        const double length = clip.outPoint - clip.inPoint;
        // The tolerance keeps a piece cut 0.01 s long out despite rounding.
        if (!(length > shortestPiece + 1e-9) || !std::isfinite(length))
            continue;
        CompositionStretch stretch;
        stretch.clipID = clip.id;
        stretch.start = cursor;
        stretch.inPoint = clip.inPoint;
        stretch.length = length;
        cursor += length;
        const std::optional<CompositionSource> source = lookup(clip.sourceID);
        // A missing or unreadable source keeps its place as a gap, so the
        // pieces after it play at their own sequence times.
        if (!source || !source->readable || source->path.isEmpty() || !std::isfinite(clip.inPoint)
            || clip.inPoint < 0) {
            composition.m_stretches << stretch;
            continue;
        }
        stretch.path = source->path;
        stretch.hasSound = source->hasAudio;
        const bool sized = source->naturalSize && source->naturalSize->width() >= 0.5
                           && source->naturalSize->height() >= 0.5 && std::isfinite(source->naturalSize->width())
                           && std::isfinite(source->naturalSize->height());
        // A video whose picture size is unknown shows black, as does sound alone.
        stretch.hasPicture = source->isVideo && sized;
        if (stretch.hasPicture) {
            stretch.sourceSize = QSize(int(std::min(std::lround(source->naturalSize->width()), 100000L)),
                                       int(std::min(std::lround(source->naturalSize->height()), 100000L)));
            stretch.rotation = source->rotation % 90 == 0 ? (source->rotation % 360 + 360) % 360 : 0;
            if (canvas != CanvasShape::original)
                stretch.framing = clip.reframe.value_or(defaultFraming()).on(canvas);
        }
        composition.m_stretches << stretch;
        composition.m_placed = true;
    }
    composition.m_duration = cursor;
    return composition;
}

const CompositionStretch* SequenceComposition::stretchAt(double seconds) const
{
    if (m_stretches.isEmpty() || !(seconds >= 0) || seconds > m_duration + 1e-9)
        return nullptr;
    // The first stretch that ends after the time.
    const auto found = std::upper_bound(m_stretches.cbegin(), m_stretches.cend(), seconds,
                                        [](double t, const CompositionStretch& s) { return t < s.end(); });
    return found == m_stretches.cend() ? &m_stretches.last() : &*found;
}

QSize SequenceComposition::workingFrame(int largestSide) const
{
    QSize box(2, 2);
    for (const CompositionStretch& stretch : m_stretches)
        if (stretch.hasPicture)
            box = box.expandedTo(stretch.sourceSize);
    if (box.width() > largestSide || box.height() > largestSide)
        box = box.scaled(QSize(largestSide, largestSide), Qt::KeepAspectRatio);
    return box.expandedTo(QSize(2, 2));
}
