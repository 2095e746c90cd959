/*
 * Fills itself with the matte colour of the decorations it was given. The QPointer turns null when
 * those decorations are destroyed, and painting then stops.
 */
#include "kit/MatteLayer.h"

#include "kit/ViewerDecorations.h"

#include <QPainter>

MatteLayer::MatteLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MatteLayer::setDecorations(const ViewerDecorations* decorations)
{
    ViewerDecorations::hand(this, m_decorations, decorations);
}

void MatteLayer::paintEvent(QPaintEvent*)
{
    if (!m_decorations)
        return;
    if (const std::optional<QColor> matte = m_decorations->matte())
        QPainter(this).fillRect(rect(), *matte);
}
