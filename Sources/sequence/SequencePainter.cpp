#include "sequence/SequencePainter.h"

#include "reframe/ReframeRenderer.h"

SequencePainter::SequencePainter(const SequenceComposition& composition) : m_composition(composition)
{
    for (const CompositionStretch& stretch : m_composition.stretches()) {
        if (stretch.hasPicture && stretch.framing)
            m_renderers << std::make_shared<ReframeRenderer>(stretch.sourceSize.width(), stretch.sourceSize.height(),
                                                             *stretch.framing);
        else
            m_renderers << nullptr;
    }
    m_black = QImage(m_composition.frameSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_black.fill(Qt::black);
}

SequencePainter::~SequencePainter() = default;

QImage SequencePainter::paint(const QImage& frame, double seconds) const
{
    const CompositionStretch* stretch = m_composition.stretchAt(seconds);
    if (!stretch)
        return m_black;
    const std::shared_ptr<ReframeRenderer>& renderer = m_renderers[stretch - m_composition.stretches().constData()];
    return renderer ? renderer->render(frame) : m_black;
}

QSize SequencePainter::outputSize() const
{
    return m_black.size();
}
