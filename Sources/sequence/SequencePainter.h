#pragma once

#include "library/PlaybackSource.h"
#include "sequence/SequenceComposition.h"

#include <QImage>
#include <QList>

#include <memory>

class ReframeRenderer;

// Draws the frames of a reframed sequence: each frame through the framing of
// the piece playing at its time, black where no picture plays (gaps, sound
// alone). The frames arrive stretched to one working size; each piece's
// renderer scales its crops into it.
class SequencePainter : public FramePainter {
public:
    explicit SequencePainter(const SequenceComposition& composition);
    ~SequencePainter() override;

    QImage paint(const QImage& frame, double seconds) const override;
    QSize outputSize() const override;

private:
    SequenceComposition m_composition;
    // One per stretch; null where the stretch shows black.
    QList<std::shared_ptr<ReframeRenderer>> m_renderers;
    QImage m_black;
};
