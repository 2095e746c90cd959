#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events sent straight to a widget, with the buttons held, so a drag
// reaches the widget offscreen exactly as the pointer would make it.
namespace PointerEvents {

inline void send(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Press at one point, move through the steps, release at the last.
inline void drag(QWidget* widget, const QPointF& from, const QList<QPointF>& through)
{
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QPointF last = from;
    for (const QPointF& point : through) {
        send(widget, QEvent::MouseMove, point, Qt::LeftButton);
        last = point;
    }
    send(widget, QEvent::MouseButtonRelease, last, Qt::NoButton);
}

inline void click(QWidget* widget, const QPointF& at)
{
    drag(widget, at, {});
}

} // namespace PointerEvents
