/*
 * Turns each frame decoded for a sequence into the picture shown. The constructor builds a
 * renderer for each stretch that has a picture and a framing, and a black image at the output
 * size. paint finds the stretch playing at the frame's time and turns the frame upright. It then
 * runs that stretch's renderer, or centres the frame on a copy of the black image. The renderer
 * list and the composition's stretches share one order, so they must stay in step.
 */
#include "sequence/SequencePainter.h"

#include "reframe/ReframeRenderer.h"

#include <QPainter>
#include <QTransform>

SequencePainter::SequencePainter(const SequenceComposition& composition, int largestSide)
    : m_composition(composition)
{
    for (const CompositionStretch& stretch : m_composition.stretches()) {
        // A null entry still takes its place, so index i of the list always belongs to stretch i.
        if (stretch.hasPicture && stretch.framing)
            m_renderers << std::make_shared<ReframeRenderer>(stretch.sourceSize.width(), stretch.sourceSize.height(),
                                                             *stretch.framing);
        else
            m_renderers << nullptr;
    }
    // The size is at least 2 × 2, so an empty frame size still gives an image. Only the original
    // canvas is capped: a 3840 × 2160 frame with a side of 1920 becomes 1920 × 1080.
    QSize size = m_composition.frameSize().expandedTo(QSize(2, 2));
    if (m_composition.canvas() == CanvasShape::original && (size.width() > largestSide || size.height() > largestSide))
        size = size.scaled(QSize(largestSide, largestSide), Qt::KeepAspectRatio);
    m_black = QImage(size, QImage::Format_RGB32);
    m_black.fill(Qt::black);
}

SequencePainter::~SequencePainter() = default;

QImage SequencePainter::paint(const QImage& frame, double seconds) const
{
    const CompositionStretch* stretch = m_composition.stretchAt(seconds);
    if (!stretch || !stretch->hasPicture || frame.isNull())
        return m_black;
    const QImage upright = stretch->rotation ? frame.transformed(QTransform().rotate(stretch->rotation)) : frame;
    // The stretch's offset in the composition's list picks its renderer.
    const std::shared_ptr<ReframeRenderer>& renderer = m_renderers[stretch - m_composition.stretches().constData()];
    return renderer ? renderer->render(upright) : fitted(upright, *stretch);
}

QImage SequencePainter::fitted(const QImage& upright, const CompositionStretch& stretch) const
{
    // The source's own shape, as large as the frame holds, in the middle.
    const QSizeF shape = QSizeF(stretch.sourceSize).scaled(QSizeF(m_black.size()), Qt::KeepAspectRatio);
    const QRectF place((m_black.width() - shape.width()) / 2, (m_black.height() - shape.height()) / 2, shape.width(),
                       shape.height());
    QImage picture = m_black.copy();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, upright);
    return picture;
}

QSize SequencePainter::outputSize() const
{
    return m_black.size();
}
