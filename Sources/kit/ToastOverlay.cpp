/*
 * Shows a ToastCenter's current message as a floating capsule inside its host widget.
 * currentChanged drives follow(), which keeps the message, lays it out with relayout() and
 * animates m_progress towards 1 or 0. Each animation step calls place() to slide the widget down
 * from above the host's top edge, and paintEvent uses the same progress as its opacity. relayout()
 * fixes every rectangle once per message; painting, clicks and tooltips only read them.
 */
#include "kit/ToastOverlay.h"

#include "kit/FileRevealer.h"
#include "kit/Symbols.h"
#include "kit/ToastCenter.h"

#include <QEasingCurve>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double topPadding = 12;
constexpr double shadowMargin = 14;
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 8;
constexpr double spacing = 8;

QString revealTitle()
{
    return QStringLiteral("Show in Folder");
}

// The text's lines when wrapped at the width: between words, and inside a
// word only when it is wider than a line. They are drawn as they are here.
QStringList wrappedLines(const QString& text, const QFont& font, double width, double* widest = nullptr)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    double natural = 0;
    // Each line gets the full width and its text is cut from the source at the line's own start
    // and length, so paintEvent draws exactly these pieces; natural tracks the widest line's
    // actual text width.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
        natural = std::max(natural, line.naturalTextWidth());
    }
    layout.endLayout();
    if (widest)
        *widest = natural;
    return lines;
}

int linesFor(const QString& text, const QFont& font, double width)
{
    return int(wrappedLines(text, font, width).size());
}

// The text cut in its middle so that it fits in two lines.
QString elideMiddle(const QString& text, const QFont& font, double width)
{
    if (linesFor(text, font, width) <= 2)
        return text;
    // Binary search over how many characters to keep, from 0 (the ellipsis alone) to all of them.
    // middle rounds up, so low = middle always moves, and the search ends on the largest count
    // whose cut wraps to at most two lines.
    qsizetype low = 0;
    qsizetype high = text.size();
    const auto cut = [&text](qsizetype keep) {
        // The odd character goes to the left: keep 5 gives the first 3 characters, the ellipsis
        // and the last 2.
        return text.left((keep + 1) / 2) + QChar(0x2026) + text.right(keep / 2);
    };
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (linesFor(cut(middle), font, width) <= 2)
            low = middle;
        else
            high = middle - 1;
    }
    return cut(low);
}

} // namespace

ToastOverlay::ToastOverlay(ToastCenter* center, QWidget* host)
    : QWidget(host)
    , m_center(center)
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    QFont callout = font();
    // The message text is at least 9 points, even when the widget's font is smaller.
    callout.setPointSizeF(std::max(9.0, callout.pointSizeF()));
    setFont(callout);
    hide();
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        place();
        update();
    });
    // Only a finished fade-out hides the widget; a finished slide-in, with m_message set, leaves
    // it shown.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_message)
            hide();
    });
    // Host resizes re-centre the overlay, and children added to the host later do not cover it
    // (see eventFilter).
    if (host)
        host->installEventFilter(this);
    if (center)
        connect(center, &ToastCenter::currentChanged, this, &ToastOverlay::follow);
    follow();
}

void ToastOverlay::follow()
{
    const std::optional<ToastMessage> message = m_center ? m_center->current() : std::nullopt;
    const double seconds = m_center ? m_center->animationSeconds() : 0;
    // Each animation starts from the current m_progress, so a message arriving mid-fade, or a
    // dismiss mid-slide, continues from where the capsule is instead of jumping.
    m_animation->stop();
    if (message) {
        m_message = message;
        // m_drawn keeps the message after m_message is reset, so the fade-out still paints its
        // content.
        m_drawn = *message;
        relayout();
        show();
        raise();
        // OutBack overshoots past 1, so the capsule dips slightly below its resting place before
        // it settles.
        m_animation->setDuration(int(seconds * 1000));
        m_animation->setEasingCurve(QEasingCurve::OutBack);
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(1.0);
    } else {
        // Nothing is shown and nothing is to be shown: hide without animating.
        if (!m_message) {
            hide();
            return;
        }
        m_message.reset();
        m_animation->setDuration(int(seconds * 1000));
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(0.0);
    }
    m_animation->start();
}

void ToastOverlay::relayout()
{
    if (!m_message)
        return;
    const QFontMetricsF metrics(font());
    const double symbolSide = std::ceil(metrics.height());
    QFont link = font();
    // Without a path the reveal link takes no room at all, not even its spacing.
    const double revealWidth = m_message->revealPath ? QFontMetricsF(link).horizontalAdvance(revealTitle()) + 2 : 0;
    const double dismissSide = 14;
    const double fixed = horizontalPadding * 2 + symbolSide + spacing + (revealWidth > 0 ? spacing + revealWidth : 0)
                         + spacing + dismissSide;
    // fixed is everything except the text: with a 17-point line height and no link it is 28 + 17 +
    // 8 + 8 + 14 = 75, leaving 405 of the 480 points for text, and never less than 40.
    const double textLimit = std::max(40.0, maximumWidth - fixed);

    m_shownText = elideMiddle(m_message->text, font(), textLimit);
    double widest = 0;
    m_shownLines = wrappedLines(m_shownText, font(), textLimit, &widest);
    m_lineCount = std::max(1, int(m_shownLines.size()));
    // The capsule shrinks to its widest drawn line plus one point, so a short message gets a short
    // capsule.
    const double textWidth = std::min(textLimit, std::ceil(widest) + 1);
    const double textHeight = m_lineCount * metrics.lineSpacing();
    const double rowHeight = std::max({textHeight, symbolSide, dismissSide});
    m_capsule = QSizeF(fixed + textWidth, rowHeight + verticalPadding * 2);

    // Each part is centred vertically on the capsule's middle and offset by shadowMargin, so the
    // shadow fits inside the widget.
    const double middle = shadowMargin + m_capsule.height() / 2;
    double x = shadowMargin + horizontalPadding;
    m_symbolRect = QRectF(x, middle - symbolSide / 2, symbolSide, symbolSide);
    x += symbolSide + spacing;
    m_textRect = QRectF(x, middle - textHeight / 2, textWidth, textHeight);
    x += textWidth;
    if (revealWidth > 0) {
        x += spacing;
        m_revealRect = QRectF(x, middle - metrics.height() / 2, revealWidth, metrics.height());
        x += revealWidth;
    } else {
        m_revealRect = QRectF();
    }
    x += spacing;
    m_dismissRect = QRectF(x, middle - dismissSide / 2, dismissSide, dismissSide);
    resize(int(std::ceil(m_capsule.width() + shadowMargin * 2)), int(std::ceil(m_capsule.height() + shadowMargin * 2)));
    place();
}

void ToastOverlay::place()
{
    const QWidget* host = parentWidget();
    if (!host)
        return;
    // At progress 0 the widget lies wholly above the host's top edge; at 1 its capsule is
    // topPadding below that edge. A 64-point-tall widget moves from y = -64 to y = 12 - 14 = -2.
    const double restingY = topPadding - shadowMargin;
    const double hiddenY = -height();
    const double y = hiddenY + (restingY - hiddenY) * m_progress;
    move(int((host->width() - width()) / 2), int(std::round(y)));
}

QRectF ToastOverlay::capsuleRect() const
{
    return QRectF(QPointF(shadowMargin, shadowMargin), m_capsule);
}

QRectF ToastOverlay::revealButtonRect() const
{
    return m_revealRect;
}

QRectF ToastOverlay::dismissButtonRect() const
{
    return m_dismissRect;
}

void ToastOverlay::paintEvent(QPaintEvent*)
{
    // Before any message has been laid out the capsule is empty and nothing is painted.
    if (m_capsule.isEmpty())
        return;
    // While it fades out, the last message is still drawn.
    const ToastMessage& message = m_drawn;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Clamped because OutBack takes the progress past 1.
    painter.setOpacity(std::clamp(m_progress, 0.0, 1.0));
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;

    // Shadow: black at 25 %, 10 points soft, 3 points down.
    for (int step = 10; step >= 1; --step) {
        QPainterPath shade;
        shade.addRoundedRect(capsule.translated(0, 3).adjusted(-step, -step, step, step), radius + step, radius + step);
        painter.fillPath(shade, QColor(0, 0, 0, int(0.25 * 255 / 10 * (11 - step) / 5.5)));
    }
    const QColor ground = palette().color(QPalette::Window);
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    // Alpha 235 of 255 lets a little of the picture show through.
    painter.fillPath(path, QColor(ground.red(), ground.green(), ground.blue(), 235));
    QColor primary = palette().color(QPalette::WindowText);
    primary.setAlphaF(0.1f);
    painter.setPen(QPen(primary, 0.5));
    painter.drawPath(path);

    Symbols::paint(painter, m_symbolRect, message.symbol, message.tint);
    painter.setPen(palette().color(QPalette::WindowText));
    const double lineSpacing = QFontMetricsF(font()).lineSpacing();
    // Each wrapped line gets its own row and is drawn with TextSingleLine, so painting never wraps
    // the lines differently from relayout().
    for (qsizetype i = 0; i < m_shownLines.size(); ++i)
        painter.drawText(QRectF(m_textRect.left(), m_textRect.top() + i * lineSpacing, m_textRect.width(), lineSpacing),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_shownLines[i]);
    if (!m_revealRect.isEmpty()) {
        QFont link = font();
        link.setUnderline(true);
        painter.setFont(link);
        painter.setPen(palette().color(QPalette::Link));
        painter.drawText(m_revealRect, Qt::AlignCenter, revealTitle());
        painter.setFont(font());
    }
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.55f);
    // The cross is inset 2 points on each side and is always the drawn symbol, never the theme's.
    Symbols::paintDrawn(painter, m_dismissRect.adjusted(2, 2, -2, -2), QStringLiteral("xmark"), secondary);
}

void ToastOverlay::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    // Both buttons respond within 4 points of their rectangles, and the link is tested first. A
    // click anywhere else goes to QWidget's default handling.
    if (m_message && m_message->revealPath && m_revealRect.adjusted(-4, -4, 4, 4).contains(point)) {
        FileRevealer::reveal(*m_message->revealPath);
        return;
    }
    if (m_dismissRect.adjusted(-4, -4, 4, 4).contains(point) && m_center) {
        m_center->dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool ToastOverlay::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_dismissRect.adjusted(-4, -4, 4, 4).contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Dismiss"), this);
        else
            QToolTip::hideText();
        // The tooltip event is always consumed, so only the dismiss button ever shows a tip.
        return true;
    }
    return QWidget::event(event);
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A child newly added to the host would otherwise be stacked above the overlay.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        place();
        if (isVisible())
            raise();
    }
    return QWidget::eventFilter(watched, event);
}
