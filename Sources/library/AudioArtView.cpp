/*
 * Draws what stands for an audio clip's picture: a shadowed accent tile with a waveform symbol,
 * the title in at most two lines, a scrub bar showing the played part, and a row with the current
 * time, an optional play button and the length. The setters only store a value and schedule a
 * repaint. layoutFor computes every rectangle afresh from the widget size and the title each time
 * it is asked, so painting, clicks and tooltips agree on where the parts are. A press on the
 * button calls onToggle; a press in the bar, and any drag after it, calls onScrub with the time
 * timeAt gives.
 */
#include "library/AudioArtView.h"

#include "core/library/TimeFormat.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double columnSpacing = 14;
constexpr double columnPadding = 24;
// The column never grows wider than this, however wide the view.
constexpr double columnMaximum = 560;
constexpr double tileSide = 60;
constexpr double barHeight = 52;

// The text in at most two lines, the second cut at its end when longer.
QStringList twoLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // Wrapping anywhere lets a word longer than the width still break instead of running past it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once one line is placed the second takes all the remaining text, elided to the width, so
        // a long title ends in an ellipsis instead of a third line.
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart()).trimmed();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

AudioArtView::AudioArtView(QWidget* parent)
    : QWidget(parent)
{
    // Move events arrive even with no button held; mouseMoveEvent ignores them unless a scrub is
    // under way with the left button down.
    setMouseTracking(true);
    // paintEvent fills the whole rect with the gradient, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AudioArtView::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void AudioArtView::setWaveform(const std::optional<QImage>& waveform)
{
    m_waveform = waveform;
    update();
}

void AudioArtView::setCurrentTime(double seconds)
{
    m_currentTime = seconds;
    update();
}

void AudioArtView::setDuration(double seconds)
{
    m_duration = seconds;
    update();
}

void AudioArtView::setPlaying(bool playing)
{
    m_playing = playing;
    update();
}

void AudioArtView::setShowsTransport(bool shows)
{
    m_showsTransport = shows;
    update();
}

QFont AudioArtView::titleFont() const
{
    QFont font = this->font();
    font.setPointSizeF(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont AudioArtView::timeFont() const
{
    QFont font = this->font();
    font.setPointSizeF(12);
    return font;
}

AudioArtView::Layout AudioArtView::layoutFor() const
{
    Layout layout;
    // The view width less padding on both sides, capped and never negative: a 660 px view gives
    // min(560, 612) = 560 and a left edge of 50.
    const double width = std::max(0.0, std::min(columnMaximum, double(this->width()) - columnPadding * 2));
    const double left = (this->width() - width) / 2;
    const QFontMetricsF titleMetrics(titleFont());
    // At least one line is reserved, so an empty title still keeps the title row's height; the
    // width of at least 1 keeps wrapping defined when the column has shrunk to zero.
    const int lines = std::max<int>(1, int(twoLines(m_title, titleFont(), std::max(width, 1.0)).size()));
    const double titleHeight = lines * titleMetrics.lineSpacing();
    // At least 28 px, so the 28 px button fits in the row.
    const double rowHeight = std::max(28.0, QFontMetricsF(timeFont()).height());
    const double total = tileSide + columnSpacing + titleHeight + columnSpacing + barHeight + columnSpacing + rowHeight;
    // The stack is centred but never starts above the padding: with, say, a 20 px title line and a
    // 28 px row, total = 60+14+20+14+52+14+28 = 202, so a 330 px view starts it at 64.
    double y = std::max(columnPadding, (height() - total) / 2);
    layout.tile = QRectF(left + (width - tileSide) / 2, y, tileSide, tileSide);
    y += tileSide + columnSpacing;
    layout.title = QRectF(left, y, width, titleHeight);
    y += titleHeight + columnSpacing;
    layout.bar = QRectF(left, y, width, barHeight);
    y += barHeight + columnSpacing;
    layout.transport = QRectF(left, y, width, rowHeight);
    // A 36 by 28 button centred in the row; without the transport it is an empty rect, and callers
    // also test m_showsTransport before using it.
    layout.button = m_showsTransport ? QRectF(left + (width - 36) / 2, y + (rowHeight - 28) / 2, 36, 28) : QRectF();
    return layout;
}

QRectF AudioArtView::scrubBarRect() const
{
    return layoutFor().bar;
}

QRectF AudioArtView::playButtonRect() const
{
    return layoutFor().button;
}

double AudioArtView::playedFraction() const
{
    // The negated test turns a zero, negative or NaN length into 0 as well.
    if (!(m_duration > 0))
        return 0;
    // 30 s of 120 s gives 0.25; a playhead past the end is capped at 1 and a negative one gives 0.
    const double fraction = m_currentTime / m_duration;
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

double AudioArtView::timeAt(double x) const
{
    const QRectF bar = scrubBarRect();
    // Points left or right of the bar clamp to 0 or the full length: with a bar from 50 to 610 and
    // 120 s, x = 190 gives 140/560 = 0.25, so 30 s; the width of at least 1 avoids dividing by
    // zero on a collapsed bar.
    return std::clamp((x - bar.left()) / std::max(bar.width(), 1.0), 0.0, 1.0) * m_duration;
}

void AudioArtView::paintWave(QPainter& painter, const QRectF& bar, const QColor& color) const
{
    if (m_waveform && !m_waveform->isNull()) {
        // The picture's shape only, filled with the colour and stretched to the bar.
        QImage shape = m_waveform->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&shape);
        // SourceIn keeps each pixel's alpha from the picture and takes the colour from the fill,
        // so only the wave's shape remains, in the given colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), color);
        tint.end();
        painter.drawImage(bar, shape);
        return;
    }
    // No waveform yet: a 3 px rounded line across the bar's middle stands in.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(bar.left(), bar.center().y() - 1.5, bar.width(), 3), 1.5, 1.5);
    painter.fillPath(capsule, color);
}

void AudioArtView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor::fromRgbF(0.17f, 0.17f, 0.17f));
    ground.setColorAt(1, QColor::fromRgbF(0.05f, 0.05f, 0.05f));
    painter.fillRect(rect(), ground);

    const Layout layout = layoutFor();
    const QColor accent = Theme::accent();

    // Icon tile with its shadow.
    for (int step = 8; step >= 1; --step) {
        QPainterPath shade;
        // Shifted 3 px down and grown by step on each side; the widest ring is drawn first and
        // each narrower one over it, alphas rising from int(12.75 × 1 / 4.5) = 2 to int(12.75 × 8
        // / 4.5) = 22, so the overlaps build a darker core.
        shade.addRoundedRect(layout.tile.translated(0, 3).adjusted(-step, -step, step, step), 14 + step, 14 + step);
        painter.fillPath(shade, QColor(0, 0, 0, int(0.4 * 255 / 8 * (9 - step) / 4.5)));
    }
    QLinearGradient tileFill(layout.tile.topLeft(), layout.tile.bottomLeft());
    QColor faded = accent;
    faded.setAlphaF(0.6f);
    tileFill.setColorAt(0, accent);
    tileFill.setColorAt(1, faded);
    QPainterPath tile;
    tile.addRoundedRect(layout.tile, 14, 14);
    painter.fillPath(tile, tileFill);
    // Inset 17 px on every side, leaving a 26 px square inside the 60 px tile.
    Symbols::paint(painter, layout.tile.adjusted(17, 17, -17, -17), QStringLiteral("waveform"), Qt::white);

    // Title.
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    // Wrapped with the same font and width as in layoutFor, so the lines drawn match the height
    // reserved.
    const QStringList lines = twoLines(m_title, titleFont(), std::max(layout.title.width(), 1.0));
    const double lineHeight = QFontMetricsF(titleFont()).lineSpacing();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(layout.title.left(), layout.title.top() + i * lineHeight, layout.title.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter, lines[i]);

    // Scrub bar: the whole wave faint, the played part in the accent colour.
    QColor unplayed(Qt::white);
    unplayed.setAlphaF(0.28f);
    paintWave(painter, layout.bar, unplayed);
    const double played = layout.bar.width() * playedFraction();
    // The accent copy is clipped to the played width, so the wave changes colour exactly at the
    // playhead; nothing is drawn before anything has played.
    if (played > 0) {
        painter.save();
        painter.setClipRect(QRectF(layout.bar.topLeft(), QSizeF(played, layout.bar.height())));
        paintWave(painter, layout.bar, accent);
        painter.restore();
    }

    // Transport row.
    QColor timeColour(Qt::white);
    timeColour.setAlphaF(0.6f);
    painter.setFont(timeFont());
    painter.setPen(timeColour);
    // Both times share the row, one aligned to each side, with the button centred between them.
    painter.drawText(layout.transport, Qt::AlignLeft | Qt::AlignVCenter, TimeFormat::clock(m_currentTime, false));
    painter.drawText(layout.transport, Qt::AlignRight | Qt::AlignVCenter, TimeFormat::clock(m_duration, false));
    if (m_showsTransport)
        Symbols::paint(painter, layout.button.adjusted(8, 4, -8, -4),
                       m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), Qt::white);
}

void AudioArtView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to QWidget unhandled.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Layout layout = layoutFor();
    const QPointF point = event->position();
    // The button is tested before the bar, and a press on it never starts a scrub.
    if (m_showsTransport && layout.button.contains(point)) {
        if (onToggle)
            onToggle();
        return;
    }
    if (layout.bar.contains(point)) {
        // A scrub starts only from a press in the bar, and its first time is reported at once,
        // before any move.
        m_scrubbing = true;
        if (onScrub)
            onScrub(timeAt(point.x()));
    }
}

void AudioArtView::mouseMoveEvent(QMouseEvent* event)
{
    // Needs the scrub begun in the bar and the left button still down.
    if (m_scrubbing && (event->buttons() & Qt::LeftButton) && onScrub)
        onScrub(timeAt(event->position().x()));
}

void AudioArtView::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the scrub.
    m_scrubbing = false;
    QWidget::mouseReleaseEvent(event);
}

bool AudioArtView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_showsTransport && layoutFor().button.contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Play / Pause (Space)"), this);
        else
            QToolTip::hideText();
        // Handled either way, hiding any shown tip when the pointer is elsewhere, so the base
        // class never shows a tooltip here.
        return true;
    }
    return QWidget::event(event);
}
