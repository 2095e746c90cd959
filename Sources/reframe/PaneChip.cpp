/*
 * Paints a fixed caption as a translucent dark capsule with light text, sized to fit that text.
 * Mouse events pass through to the widget beneath.
 */
#include "reframe/PaneChip.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

PaneChip::PaneChip(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QFont PaneChip::chipFont() const
{
    QFont font = this->font();
    font.setPixelSize(10);
    font.setWeight(QFont::Medium);
    return font;
}

QSize PaneChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    // Adds six pixels of padding on each side and two above and below, rounded up so the text is
    // never clipped.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 12)), int(std::ceil(metrics.height() + 4)));
}

void PaneChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A radius of half the height makes both ends full semicircles.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.setFont(chipFont());
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.85f));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
