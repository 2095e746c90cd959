#pragma once

#include "library/PlaybackSource.h"
#include "core/sequence/SequenceComposition.h"

#include <QImage>
#include <QList>

#include <memory>

class ReframeRenderer;

// Draws the frames of a sequence into its picture: each frame, turned
// upright, through the framing of the piece playing at its time on a
// vertical, 4:5 or square canvas, or fitted whole into the frame with black
// bars on the original canvas; black where no picture plays (gaps, sound
// alone). The frames arrive stretched to one working size; the drawing
// scales them back to each source's own shape.
class SequencePainter : public FramePainter {
public:
    // The picture is the composition's frame, scaled down on the original
    // canvas to fit a square of the given side.
    SequencePainter(const SequenceComposition& composition, int largestSide);
    ~SequencePainter() override;

    QImage paint(const QImage& frame, double seconds) const override;
    QSize outputSize() const override;

private:
    QImage fitted(const QImage& upright, const CompositionStretch& stretch) const;

    SequenceComposition m_composition;
    // One per stretch; null where the stretch is not reframed.
    QList<std::shared_ptr<ReframeRenderer>> m_renderers;
    QImage m_black;
};
