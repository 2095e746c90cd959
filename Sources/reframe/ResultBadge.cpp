/*
 * Draws a small translucent badge of one or two lines: an optional platform verdict with a
 * coloured symbol, above the output size. Each setter stores its value and calls place(). place()
 * sizes the badge from sizeHint(), pins it to the parent's bottom-left corner at inset, and hides
 * it when the parent's area inside the inset cannot hold it. The badge watches its parent's resize
 * events so it stays in that corner. paintEvent lays the lines out with the same padding, gaps and
 * font that sizeHint() measures, so the drawing fits the size reserved.
 */
#include "reframe/ResultBadge.h"

#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Space between the rounded background and the text, in pixels; sizeHint() adds it on both sides
// and paintEvent starts drawing at it.
constexpr double padX = 7;
constexpr double padY = 4;
// lineGap separates the verdict line from the result line; symbolGap separates the verdict's
// symbol from its message.
constexpr double lineGap = 3;
constexpr double symbolGap = 4;

QColor warningOrange()
{
    return QColor(255, 149, 0);
}

} // namespace

ResultBadge::ResultBadge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(QStringLiteral("A quick check of length and shape against the short-form platforms"));
    // Watching the parent lets eventFilter re-place the badge whenever the parent is resized.
    parent->installEventFilter(this);
    place();
}

void ResultBadge::setPlan(const LayoutPlan& plan)
{
    m_outputWidth = plan.outputWidth;
    m_outputHeight = plan.outputHeight;
    place();
}

void ResultBadge::setFit(const std::optional<PlatformFit::Verdict>& fit)
{
    m_fit = fit;
    place();
}

QString ResultBadge::resultLine() const
{
    return QStringLiteral("Result  ") + QString::number(m_outputWidth) + QStringLiteral(" × ")
           + QString::number(m_outputHeight);
}

QStringList ResultBadge::lines() const
{
    QStringList lines;
    // The verdict comes first, so it sits above the size line.
    if (m_fit)
        lines << m_fit->message;
    lines << resultLine();
    return lines;
}

QFont ResultBadge::lineFont() const
{
    QFont font = this->font();
    font.setPixelSize(10);
    font.setWeight(QFont::Medium);
    return font;
}

QSize ResultBadge::sizeHint() const
{
    const QFontMetricsF metrics(lineFont());
    double width = metrics.horizontalAdvance(resultLine());
    double height = metrics.height();
    if (m_fit) {
        // The verdict line counts a square symbol as wide as a line is tall, then the gap, then
        // the message; the wider of the two lines sets the badge's width.
        width = std::max(width, metrics.height() + symbolGap + metrics.horizontalAdvance(m_fit->message));
        height += lineGap + metrics.height();
    }
    // Rounded up so the text is never clipped; e.g. a 93.2-pixel line gives ceil(93.2 + 14) = 108
    // pixels wide.
    return QSize(int(std::ceil(width + 2 * padX)), int(std::ceil(height + 2 * padY)));
}

void ResultBadge::place()
{
    const QSize size = sizeHint();
    resize(size);
    // Bottom-left: inset from the left edge, and inset above the parent's bottom edge.
    move(inset, parentWidget()->height() - inset - size.height());
    // A result pane too small for the whole badge goes without it rather
    // than showing a cut-off verdict.
    const QSize room = parentWidget()->size() - QSize(2 * inset, 2 * inset);
    setVisible(size.width() <= room.width() && size.height() <= room.height());
    update();
}

bool ResultBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ResultBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.6f));

    const QFont font = lineFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double y = padY;
    if (m_fit) {
        const QColor colour = m_fit->fits ? Theme::green() : warningOrange();
        // The symbol is 85% of the line height, centred vertically within the line.
        const double symbol = metrics.height() * 0.85;
        Symbols::paint(painter, QRectF(padX, y + (metrics.height() - symbol) / 2, symbol, symbol),
                       m_fit->fits ? QStringLiteral("checkmark.circle.fill")
                                   : QStringLiteral("exclamationmark.triangle.fill"),
                       colour);
        painter.setPen(colour);
        // The message starts after a square the height of a line plus symbolGap, which is the
        // width sizeHint() reserved for it.
        painter.drawText(QPointF(padX + metrics.height() + symbolGap, y + metrics.ascent()), m_fit->message);
        y += metrics.height() + lineGap;
    }
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.85f));
    painter.drawText(QPointF(padX, y + metrics.ascent()), resultLine());
}
