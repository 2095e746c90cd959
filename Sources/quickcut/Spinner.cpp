/*
 * While shown, the arc advances 30 degrees every 50 ms, a full turn in 600 ms; the timer runs only
 * between show and hide.
 */
#include "quickcut/Spinner.h"

#include <QPainter>
#include <QTimer>

Spinner::Spinner(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(sizeHint());
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt angles are in sixteenths of a degree; the negated start makes the 270-degree arc turn
    // clockwise.
    painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*) { m_timer->start(); }

void Spinner::hideEvent(QHideEvent*) { m_timer->stop(); }
