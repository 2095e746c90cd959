/*
 * A widget that paints nothing but a full fill of the matte colour its decorations report, and
 * repaints whenever they signal a change. Mouse events pass through it to what lies below.
 */
#include "shell/kit/MatteLayer.h"

#include "shell/kit/ViewerDecorations.h"

#include <QPainter>

MatteLayer::MatteLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MatteLayer::setDecorations(const ViewerDecorations* decorations)
{
    // Drops the link to the previous decorations, so their changes no longer repaint this layer.
    if (m_decorations)
        disconnect(m_decorations, nullptr, this, nullptr);
    m_decorations = decorations;
    if (decorations)
        connect(decorations, &ViewerDecorations::matteChanged, this, qOverload<>(&QWidget::update));
    update();
}

void MatteLayer::paintEvent(QPaintEvent*)
{
    if (!m_decorations)
        return;
    // With no matte colour, or no decorations, nothing is painted and what lies below shows
    // through.
    if (const std::optional<QColor> matte = m_decorations->matte())
        QPainter(this).fillRect(rect(), *matte);
}
