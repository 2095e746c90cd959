/*
 * Draws the trim strip and turns mouse input into handle drags or scrubs. Every position comes
 * from a TrimStripGeometry rebuilt from the current width, strip height and duration at each paint
 * or event, so a resize leaves nothing stale. Both times are read from the bindings at each use,
 * and a change of either binding repaints. A press decides once whether the gesture grabs a handle
 * or scrubs. Later moves act on that choice until release clears it, together with the drag
 * anchor.
 */
#include "quickcut/RangeTrimView.h"

#include "quickcut/MediaStrip.h"
#include "quickcut/SecondsBinding.h"
#include "kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double cornerRadius = 7;
// A drag of a handle begins after this much travel, so a click changes nothing.
constexpr double dragThreshold = 1;

// A rectangle whose two outer corners are rounded and whose inner ones are square.
QPainterPath handlePath(const QRectF& rect, RangeTrimView::Handle handle)
{
    QPainterPath rounded;
    rounded.addRoundedRect(rect, cornerRadius, cornerRadius);
    QPainterPath square;
    // The right half of a start handle faces the selection and is squared; for an end handle it is
    // the left half. United with the rounded rectangle, only the two outer corners stay round.
    const double half = rect.width() / 2;
    if (handle == RangeTrimView::Handle::start)
        square.addRect(rect.adjusted(half, 0, 0, 0));
    else
        square.addRect(rect.adjusted(0, 0, -half, 0));
    return rounded.united(square);
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    // Half the shorter side rounds the ends fully; a 3 × 19 grip gets radius 1.5.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

RangeTrimView::RangeTrimView(SecondsBinding* inPoint, SecondsBinding* outPoint, QWidget* parent)
    : QWidget(parent), m_inPoint(inPoint), m_outPoint(outPoint)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Either binding's change repaints, so edits made through the time fields or the model show at
    // once.
    const auto redraw = [this] { update(); };
    // A binding may be null; its time then reads as 0 through inPoint() and outPoint().
    if (inPoint)
        connect(inPoint, &SecondsBinding::changed, this, redraw);
    if (outPoint)
        connect(outPoint, &SecondsBinding::changed, this, redraw);
}

void RangeTrimView::setFilmstrip(const QList<QImage>& filmstrip)
{
    m_filmstrip = filmstrip;
    update();
}

void RangeTrimView::setWaveform(const std::optional<QImage>& waveform)
{
    m_waveform = waveform;
    update();
}

void RangeTrimView::setDuration(double seconds)
{
    m_duration = seconds;
    update();
}

void RangeTrimView::setPlayhead(std::optional<double> seconds)
{
    // An unchanged playhead causes no repaint.
    if (m_playhead == seconds)
        return;
    m_playhead = seconds;
    update();
}

void RangeTrimView::setStripHeight(double points)
{
    m_stripHeight = points;
    // The widget is one overhang taller above and below the strip, rounded up so a fractional
    // height is not cut off.
    setFixedHeight(int(std::ceil(points + 2 * TrimStripGeometry::overhang)));
    updateGeometry();
    update();
}

TrimStripGeometry RangeTrimView::stripGeometry() const
{
    return TrimStripGeometry(width(), m_stripHeight, m_duration);
}

QSize RangeTrimView::sizeHint() const
{
    return QSize(480, int(std::ceil(m_stripHeight + 2 * TrimStripGeometry::overhang)));
}

QSize RangeTrimView::minimumSizeHint() const
{
    // Wide enough for both handles side by side with one pixel between them.
    return QSize(int(2 * TrimStripGeometry::handleWidth + 1),
                 int(std::ceil(m_stripHeight + 2 * TrimStripGeometry::overhang)));
}

double RangeTrimView::inPoint() const
{
    // The QPointer turns null once its binding is destroyed, and the time then reads as 0.
    return m_inPoint ? m_inPoint->value() : 0;
}

double RangeTrimView::outPoint() const
{
    return m_outPoint ? m_outPoint->value() : 0;
}

QPointF RangeTrimView::stripPoint(const QPointF& widgetPoint) const
{
    return widgetPoint - QPointF(0, TrimStripGeometry::overhang);
}

void RangeTrimView::paintEvent(QPaintEvent*)
{
    const TrimStripGeometry strip = stripGeometry();
    const double in = inPoint();
    const double out = outPoint();
    const double height = strip.height();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, drawing is in strip coordinates, the same ones stripPoint() gives mouse
    // positions.
    painter.translate(0, TrimStripGeometry::overhang);

    QPainterPath background;
    background.addRoundedRect(QRectF(0, 0, strip.width(), height), cornerRadius, cornerRadius);
    painter.fillPath(background, QColor::fromRgbF(0.09f, 0.09f, 0.09f));

    MediaStrip::paint(painter, strip.mediaArea(), m_filmstrip, m_waveform);

    // Alpha 0.62 × 255 = 158.1, rounded to 158.
    const QColor dim(0, 0, 0, int(std::lround(0.62 * 255)));
    painter.fillRect(strip.dimBefore(in), dim);
    painter.fillRect(strip.dimAfter(out), dim);

    painter.fillRect(strip.topEdge(in, out), Theme::trim());
    painter.fillRect(strip.bottomEdge(in, out), Theme::trim());

    // The end handle is drawn second, so it covers the start handle where they overlap, matching
    // handleAt(), which tests it first.
    for (const auto& [handle, time] : {std::pair{Handle::start, in}, std::pair{Handle::end, out}}) {
        const QRectF rect = strip.handleRect(handle, time);
        painter.fillPath(handlePath(rect, handle), Theme::trim());
        // The grip is 3 points wide and 36% of the strip's height, centred on its handle.
        const double gripHeight = 0.36 * height;
        painter.fillPath(capsule(QRectF(rect.center().x() - 1.5, rect.center().y() - gripHeight / 2, 3, gripHeight)),
                         QColor(0, 0, 0, int(std::lround(0.55 * 255))));
    }

    if (m_playhead) {
        const QRectF line = strip.playhead(*m_playhead);
        // A soft shadow around the line keeps it visible over bright pictures.
        painter.fillPath(capsule(line.adjusted(-1.5, -1.5, 1.5, 1.5)), QColor(0, 0, 0, 64));
        painter.fillPath(capsule(line), Theme::playhead());
        // The 0.5 pen is centred on a path inset by 0.25, so its outer edge lies on the line's own
        // edge.
        painter.setPen(QPen(QColor(255, 255, 255, int(std::lround(0.9 * 255))), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsule(line.adjusted(0.25, 0.25, -0.25, -0.25)));
    }
}

std::optional<RangeTrimView::Handle> RangeTrimView::handleAt(const QPointF& point) const
{
    const TrimStripGeometry strip = stripGeometry();
    // The end handle lies above the start handle.
    if (strip.grabArea(Handle::end, outPoint()).contains(point))
        return Handle::end;
    if (strip.grabArea(Handle::start, inPoint()).contains(point))
        return Handle::start;
    return std::nullopt;
}

void RangeTrimView::scrub(const QPointF& point)
{
    const TrimStripGeometry strip = stripGeometry();
    // The x is shifted left by one handle width before timeAt() turns it into seconds.
    emit scrubbed(strip.timeAt(point.x() - TrimStripGeometry::handleWidth));
}

void RangeTrimView::dragHandle(Handle handle, double travel)
{
    const TrimStripGeometry strip = stripGeometry();
    SecondsBinding* binding = handle == Handle::start ? m_inPoint.data() : m_outPoint.data();
    if (!binding)
        return;
    // The anchor is the handle's own position, read once at the drag's first step. For example,
    // with a handle at x 100, a press at 104 and a move to 114, the travel is 10 and the target is
    // x 110, not 114.
    if (!m_dragAnchorX)
        m_dragAnchorX = strip.x(binding->value());
    const double time = strip.dragTime(*m_dragAnchorX, travel);
    // dragged() receives both current points along with the target time and returns the value to
    // store.
    const double stored = strip.dragged(handle, time, inPoint(), outPoint());
    binding->set(stored);
    // The stored time is reported, so the caller can seek to the moved handle.
    emit scrubbed(binding->value());
}

void RangeTrimView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = stripPoint(event->position());
    // Kept as the origin from which each move's travel is measured.
    m_pressX = point.x();
    m_grabbed = handleAt(point);
    m_scrubbing = false;
    // Only a press that misses both handles but lands on the media scrubs; a press elsewhere does
    // nothing until release.
    if (!m_grabbed && stripGeometry().mediaArea().contains(point)) {
        m_scrubbing = true;
        scrub(point);
    }
    event->accept();
}

void RangeTrimView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = stripPoint(event->position());
    if (event->buttons() & Qt::LeftButton) {
        if (m_grabbed) {
            const double travel = point.x() - m_pressX;
            // The threshold applies only before a drag starts. Travel of 0.5 does nothing and
            // travel of 1 starts the drag; after that, every move drags, even back to zero travel.
            if (m_dragAnchorX || std::abs(travel) >= dragThreshold)
                dragHandle(*m_grabbed, travel);
        } else if (m_scrubbing) {
            scrub(point);
        }
        return;
    }
    // With no button down, hovering over a handle shows the resize cursor.
    if (handleAt(point))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void RangeTrimView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // All three are cleared, so the next press starts fresh and the next drag reads its
        // handle's position again.
        m_grabbed.reset();
        m_scrubbing = false;
        m_dragAnchorX.reset();
    }
    QWidget::mouseReleaseEvent(event);
}

void RangeTrimView::leaveEvent(QEvent* event)
{
    // Hover updates stop outside the widget, so the cursor is reset here.
    unsetCursor();
    QWidget::leaveEvent(event);
}
