/*
 * Paints the key caps and the paused badge by hand with QPainter, both at a fixed size. A cap
 * measures its size and draws its text with the same 10-point medium font from capFont, so the
 * text it paints fits the size it asks for.
 */
#include "kit/KeyCap.h"

#include "kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont capFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(10);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

KeyCap::KeyCap(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    // The label beside the key carries the meaning for screen readers.
    setAccessibleName(QString());
    // No focus: the cap is never a tab stop.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KeyCap::sizeHint() const
{
    const QFontMetricsF metrics(capFont(font()));
    // The text's width rounded up, plus 4 pixels on each side, and never under 17: "Ctrl+S" at
    // 30.2 pixels gives 39, and a 7-pixel letter gives 17.
    const double width = std::max(17.0, std::ceil(metrics.horizontalAdvance(m_text)) + 8);
    const double height = std::max(16.0, std::ceil(metrics.height()));
    return QSize(int(width), int(height));
}

void KeyCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.85);
    QColor primary = palette().color(QPalette::WindowText);
    // Fill and border are the text colour at 12% opacity, so the cap follows a light or a dark
    // palette.
    primary.setAlphaF(0.12f);
    // Inset by a quarter pixel so the half-pixel border lies inside the widget and is not clipped
    // at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    painter.fillPath(path, primary);
    painter.setPen(QPen(primary, 0.5));
    painter.drawPath(path);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(capFont(font()));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

PausedBadge::PausedBadge(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(64, 64);
}

void PausedBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Always dark, whatever the window's palette.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 150));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const double side = 26;
    // On the 64-pixel badge the 26-pixel symbol box starts at x 21 and y 19: centred, then 2
    // pixels to the right.
    Symbols::paint(painter, QRectF((width() - side) / 2 + 2, (height() - side) / 2, side, side),
                   QStringLiteral("play.fill"), Qt::white);
}
