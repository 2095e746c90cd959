/*
 * Draws a one-pixel, opaque edge in a colour blended from the palette around a popup window;
 * contents margins keep child widgets inside the edge.
 */
#include "shell/PanelFrame.h"

#include <QPainter>

PanelFrame::PanelFrame(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
}

QColor PanelFrame::borderColour() const
{
    // Opaque, so the line reads the same whatever is drawn under it.
    const QColor ground = palette().color(QPalette::Window);
    const QColor ink = palette().color(QPalette::WindowText);
    // Each channel moves 45% of the way from ground to text: a white ground with black text gives
    // 1 + (0 − 1) × 0.45 = 0.55, a mid grey.
    constexpr double share = 0.45;
    return QColor::fromRgbF(float(ground.redF() + (ink.redF() - ground.redF()) * share),
                            float(ground.greenF() + (ink.greenF() - ground.greenF()) * share),
                            float(ground.blueF() + (ink.blueF() - ground.blueF()) * share));
}

void PanelFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(borderColour());
    const QRect all = rect();
    const int edge = borderWidth;
    painter.drawRect(QRect(all.left(), all.top(), all.width(), edge));
    // bottom() is top + height − 1, so with height 100 and edge 1 this strip starts at y 99, the
    // last row; the right strip works the same way.
    painter.drawRect(QRect(all.left(), all.bottom() - edge + 1, all.width(), edge));
    painter.drawRect(QRect(all.left(), all.top(), edge, all.height()));
    painter.drawRect(QRect(all.right() - edge + 1, all.top(), edge, all.height()));
}
