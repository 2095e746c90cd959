/*
 * Draws the caption cue whose time span holds the current time over the picture, and lets the user
 * drag it up or down when a move callback is set. Each setter returns early on an unchanged value
 * and otherwise calls refresh, which decides whether the widget takes the pointer, masks it to the
 * line and repaints. Output-pixel positions from CaptionMetrics are mapped into widget points
 * through PictureRect, which is built from the widget's size and the video size. A drag runs as a
 * press, then moves past a small threshold, then a release.
 */
#include "captions/CaptionOverlay.h"

#include "captions/CaptionLineView.h"
#include "core/captions/CaptionMetrics.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Shorter movements are clicks, not drags.
constexpr double minimumDrag = 2;
} // namespace

CaptionOverlay::CaptionOverlay(QWidget* parent) : QWidget(parent)
{
    // A translucent background with no system fill means only the caption is painted, so the
    // picture shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    refresh();
}

void CaptionOverlay::setCues(const QList<CaptionCue>& cues)
{
    if (m_cues == cues)
        return;
    m_cues = cues;
    refresh();
}

void CaptionOverlay::setTime(double time)
{
    if (m_time == time)
        return;
    m_time = time;
    refresh();
}

void CaptionOverlay::setStyle(const CaptionStyle& style)
{
    if (m_style == style)
        return;
    m_style = style;
    refresh();
}

void CaptionOverlay::setVideoSize(const QSizeF& size)
{
    if (m_videoSize == size)
        return;
    m_videoSize = size;
    refresh();
}

void CaptionOverlay::setOnMove(Move onMove)
{
    m_onMove = std::move(onMove);
    refresh();
}

std::optional<qsizetype> CaptionOverlay::cueAt(const QList<CaptionCue>& cues, double time)
{
    for (qsizetype i = 0; i < cues.size(); ++i) {
        // Spans are half-open and the first match wins: with cues 0–2 and 2–4, time 2 gives index
        // 1, and overlapping cues give the earlier one in the list.
        if (cues[i].start <= time && time < cues[i].end)
            return i;
    }
    return std::nullopt;
}

PictureRect CaptionOverlay::picture() const
{
    return PictureRect(QSizeF(size()), m_videoSize);
}

std::optional<CaptionLineView> CaptionOverlay::line() const
{
    const std::optional<qsizetype> index = cueAt(m_cues, m_time);
    if (!index)
        return std::nullopt;
    const CaptionCue& cue = m_cues[*index];
    const CaptionMetrics metrics(m_style, m_videoSize.width(), m_videoSize.height());
    // The picture's scale turns lengths in output pixels into widget points.
    return CaptionLineView(cue, cue.activeWordIndex(m_time), m_style, metrics, picture().scale, m_time);
}

QRectF CaptionOverlay::lineRect() const
{
    const std::optional<CaptionLineView> drawn = line();
    if (!drawn)
        return {};
    const CaptionMetrics metrics(m_style, m_videoSize.width(), m_videoSize.height());
    return drawn->rect(picture().map(metrics.centerX, metrics.centerY));
}

void CaptionOverlay::refresh()
{
    // Only the line takes the pointer, and only when it may be moved: the
    // rest of the overlay lets clicks through to the picture below.
    const QRectF hit = lineRect();
    const bool takesPointer = m_onMove && !hit.isEmpty();
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesPointer);
    if (takesPointer) {
        // The mask also bounds the painting, so it takes in the outline and shadow.
        const double spill = line()->spill();
        // The mask is rounded out to whole pixels so no part of the spill is cut off.
        setMask(QRegion(hit.adjusted(-spill, -spill, spill, spill).toAlignedRect()));
        setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        setToolTip(moveHelp);
    } else {
        clearMask();
        unsetCursor();
        setToolTip(QString());
    }
    update();
}

void CaptionOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void CaptionOverlay::paintEvent(QPaintEvent*)
{
    const std::optional<CaptionLineView> drawn = line();
    if (!drawn)
        return;
    QPainter painter(this);
    const CaptionMetrics metrics(m_style, m_videoSize.width(), m_videoSize.height());
    drawn->paint(painter, picture().map(metrics.centerX, metrics.centerY));
}

void CaptionOverlay::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses pass on to the widget below.
    if (event->button() != Qt::LeftButton || !m_onMove) {
        event->ignore();
        return;
    }
    m_pressAt = event->globalPosition();
    m_dragging = false;
    // The start position is taken on the first real move, not here.
    m_dragStart.reset();
}

void CaptionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || !m_onMove)
        return;
    const QPointF moved = event->globalPosition() - *m_pressAt;
    // Until a drag starts, a move within 2 pixels of the press counts as a click: a move of (1, 1)
    // is about 1.41 and is ignored. Once dragging, every move counts.
    if (!m_dragging && std::hypot(moved.x(), moved.y()) < minimumDrag)
        return;
    m_dragging = true;
    if (!m_dragStart) {
        const CaptionMetrics metrics(m_style, m_videoSize.width(), m_videoSize.height());
        // The line's centre as a fraction of the clip height, fixed for the whole drag: a centre
        // at 1440 of 1920 gives 0.75, and a zero height falls back to the middle.
        m_dragStart = metrics.height > 0 ? metrics.centerY / metrics.height : 0.5;
    }
    // moved is the total offset from the press, so each call is measured from the start fraction
    // rather than added to the previous one.
    const double centre = picture().dragged(*m_dragStart, moved.y());
    const Move onMove = m_onMove; // the call may replace it
    onMove(centre);
}

void CaptionOverlay::mouseReleaseEvent(QMouseEvent*)
{
    m_pressAt.reset();
    m_dragging = false;
    m_dragStart.reset();
    // Refreshing restores the open-hand cursor and recomputes the mask where the line now sits.
    refresh();
}
