/*
 * Draws a replay-intensity curve across the widget, less an inset on each side, with numbered dots
 * for the moments whose peak lies in the time window from m_start to m_start + m_length. Samples
 * are spread evenly over the curve width, and positions map back to times through the same width
 * and window. Pressing a dot emits that moment. Pressing elsewhere starts a drag that emits seek
 * times until the left button is released. A tooltip over a dot gives that moment's range, and
 * each setter stores its value and schedules a repaint.
 */
#include "picker/ReplayGraph.h"

#include "core/library/TimeFormat.h"
#include "kit/Theme.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

ReplayGraph::ReplayGraph(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(30);
    setToolTip(QStringLiteral("How often viewers replayed each part of the video. Click to look there."));
    setAccessibleName(QStringLiteral("Most replayed graph"));
    setMouseTracking(false);
}

void ReplayGraph::setSamples(const QList<double>& samples)
{
    m_samples = samples;
    update();
}

void ReplayGraph::setMoments(const QList<ReplayMoment>& moments)
{
    m_moments = moments;
    update();
}

void ReplayGraph::setWindow(double start, double length)
{
    m_start = start;
    m_length = length;
    update();
}

void ReplayGraph::setInset(double points)
{
    m_inset = points;
    update();
}

void ReplayGraph::setDot(double points)
{
    m_dot = points;
    update();
}

// With 3 samples and w = 100, dx = 50 and the points fall at x = 0, 50 and 100. A sample of 0.5 at
// h = 30 lands at y = 30 − 25 × 0.5 = 17.5. Fewer than two samples give an empty path, and nothing
// is painted.
QPainterPath ReplayGraph::curve(const QList<double>& samples, double w, double h, bool closed)
{
    QPainterPath path;
    const qsizetype n = samples.size();
    if (n < 2)
        return path;
    const double dx = w / double(n - 1);
    // A value of 1 stays 5 points below the top edge.
    auto point = [&](qsizetype i) { return QPointF(dx * double(i), h - (h - 5) * samples[i]); };
    path.moveTo(point(0));
    for (qsizetype i = 1; i < n; ++i)
        path.lineTo(point(i));
    // Closing down to the bottom corners turns the line into a fill area.
    if (closed) {
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.closeSubpath();
    }
    return path;
}

// The floor of 1 keeps timeAt from dividing by zero on a narrow widget; a width of 200 with an
// inset of 10 gives 180.
double ReplayGraph::curveWidth() const { return std::max(1.0, double(width()) - 2 * m_inset); }

double ReplayGraph::timeAt(double x) const
{
    // With an inset of 10 and a curve width of 180, x = 100 gives 0.5, and a window starting at 60
    // with length 30 gives 75. Presses inside the insets clamp to the window's ends.
    const double fraction = std::clamp((x - m_inset) / curveWidth(), 0.0, 1.0);
    return m_start + m_length * fraction;
}

std::optional<QRectF> ReplayGraph::markerRect(const ReplayMoment& moment) const
{
    // Dots are centred on their peak and sit at the top edge; a window of zero length shows none.
    if (m_length <= 0 || moment.peak < m_start || moment.peak > m_start + m_length)
        return std::nullopt;
    const double x = m_inset + curveWidth() * (moment.peak - m_start) / m_length - m_dot / 2;
    return QRectF(x, 0, m_dot, m_dot);
}

std::optional<int> ReplayGraph::markerAt(const QPointF& point) const
{
    // The search runs backwards because later dots are painted on top, so they win where dots
    // overlap.
    for (int i = int(m_moments.size()) - 1; i >= 0; --i) {
        const std::optional<QRectF> rect = markerRect(m_moments[i]);
        if (rect && rect->contains(point))
            return i;
    }
    return std::nullopt;
}

void ReplayGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = curveWidth();
    const double h = height();
    painter.save();
    // The curve is drawn in inset coordinates. Markers are drawn after the restore because
    // markerRect already adds the inset.
    painter.translate(m_inset, 0);
    const QPainterPath fill = curve(m_samples, w, h, true);
    if (!fill.isEmpty()) {
        // The gradient spans the whole graph, not the curve's own bounds.
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, QColor(255, 255, 255, qRound(255 * 0.45)));
        gradient.setColorAt(1, QColor(255, 255, 255, qRound(255 * 0.12)));
        painter.fillPath(fill, gradient);
        QPen line(QColor(255, 255, 255, qRound(255 * 0.7)), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        line.setMiterLimit(10);
        // Only the open curve is stroked, so the closing edges along the bottom get no line.
        painter.strokePath(curve(m_samples, w, h, false), line);
    }
    painter.restore();

    QFont font = this->font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < m_moments.size(); ++i) {
        const std::optional<QRectF> rect = markerRect(m_moments[i]);
        if (!rect)
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::trim());
        painter.drawEllipse(*rect);
        painter.setPen(Qt::black);
        // The number is the moment's position in the list, so a skipped moment leaves a gap in the
        // numbering.
        painter.drawText(*rect, Qt::AlignCenter, QString::number(i + 1));
    }
}

void ReplayGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Pressing a dot selects it and starts no drag.
    if (const std::optional<int> marker = markerAt(event->position())) {
        emit momentSelected(m_moments[*marker]);
        return;
    }
    m_dragging = true;
    emit seekRequested(timeAt(event->position().x()));
}

void ReplayGraph::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is off, so moves arrive only while a button is held.
    if (m_dragging)
        emit seekRequested(timeAt(event->position().x()));
}

void ReplayGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        m_dragging = false;
}

bool ReplayGraph::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Over a dot the moment's range replaces the widget-wide tooltip; elsewhere QWidget shows
        // the general one.
        if (const std::optional<int> marker = markerAt(help->pos())) {
            const ReplayMoment& moment = m_moments[*marker];
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("Most replayed no. %1: select %2 \u2013 %3")
                                   .arg(*marker + 1)
                                   .arg(TimeFormat::clock(moment.start), TimeFormat::clock(moment.end)),
                               this);
            return true;
        }
    }
    return QWidget::event(event);
}
