/*
 * Stacks child widgets: filling layers track the stack's rect, and centred ones keep their size
 * hint. Both are placed again on each resize.
 */
#include "quickcut/LayerStack.h"

#include <QMouseEvent>

LayerStack::LayerStack(QWidget* parent) : QWidget(parent) {}

void LayerStack::addLayer(QWidget* layer)
{
    layer->setParent(this);
    m_filling.append(layer);
    layer->setGeometry(rect());
    layer->raise();
    layer->show();
}

void LayerStack::addCentred(QWidget* layer)
{
    layer->setParent(this);
    m_centred.append(layer);
    place();
    layer->raise();
}

void LayerStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void LayerStack::place()
{
    // Layers destroyed elsewhere leave null guarded pointers, which are skipped.
    for (const QPointer<QWidget>& layer : m_filling)
        if (layer)
            layer->setGeometry(rect());
    for (const QPointer<QWidget>& layer : m_centred)
        if (layer) {
            const QSize size = layer->sizeHint();
            // For a 400×300 stack and a 100×50 hint, the layer goes at (150,125).
            layer->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        }
}

void ClickLayer::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class unhandled.
    if (event->button() == Qt::LeftButton) {
        emit clicked();
        event->accept();
        return;
    }
    LayerStack::mousePressEvent(event);
}
