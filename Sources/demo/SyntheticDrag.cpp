/*
 * Plays a horizontal drag as a chain of mouse events. drag() sends the press to the widget under
 * the start point. step() then reschedules itself on single-shot timers, sending one move per tick
 * and finally the release before finishing the promise. A shared Drag carries window, target,
 * start, distance and promise across ticks, and its QPointers let a destroyed window or target cut
 * the chain short.
 */
#include "demo/SyntheticDrag.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace SyntheticDrag {

namespace {

// Owned through the shared_ptr each timer lambda captures, so it lives until the last step has
// run.
struct Drag {
    QPointer<QWidget> window;
    QPointer<QWidget> target;
    QPointF start;
    qreal byX = 0;
    QPromise<void> promise;
};

void sendTo(Drag& drag, QEvent::Type type, QPointF windowPoint)
{
    // A target destroyed midway gets no more events, though the steps still run on to the release.
    if (drag.window && drag.target)
        send(drag.window.data(), drag.target.data(), type, windowPoint);
}

void step(const std::shared_ptr<Drag>& drag, int index)
{
    if (!drag->window) {
        drag->promise.finish();
        return;
    }
    // Indexes 1 to 12 move and 13 releases. With byX = 120, index 5 lands 120 × 5 / 12 = 50 px
    // along.
    if (index <= steps) {
        // The product first, then the division, so the last move lands exactly.
        const QPointF point(drag->start.x() + drag->byX * index / steps, drag->start.y());
        sendTo(*drag, QEvent::MouseMove, point);
    } else {
        sendTo(*drag, QEvent::MouseButtonRelease, QPointF(drag->start.x() + drag->byX, drag->start.y()));
        drag->promise.finish();
        return;
    }
    // The window is the timer's context object, so a pending step does not fire once the window is
    // destroyed.
    QTimer::singleShot(stepMs, Qt::PreciseTimer, drag->window.data(), [drag, index] { step(drag, index + 1); });
}

} // namespace

QWidget* pressTarget(QWidget* window, QPointF point)
{
    QWidget* under = window->childAt(point.toPoint());
    return under ? under : window;
}

void send(QWidget* window, QWidget* target, QEvent::Type type, QPointF windowPoint)
{
    const QPointF local = target->mapFrom(window, windowPoint);
    const QPointF global = window->mapToGlobal(windowPoint);
    // Press and release name the left button as the one changing; moves name none. The left button
    // counts as held except on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, windowPoint, global, button, buttons, Qt::NoModifier);
    event.setTimestamp(static_cast<quint64>(QDeadlineTimer::current().deadline()));
    QCoreApplication::sendEvent(target, &event);
}

QFuture<void> drag(QWidget* window, QPointF point, qreal byX)
{
    auto drag = std::make_shared<Drag>();
    drag->window = window;
    drag->start = point;
    drag->byX = byX;
    drag->promise.start();
    QFuture<void> future = drag->promise.future();
    // A null window yields a future that is already finished and sends nothing.
    if (!window) {
        drag->promise.finish();
        return future;
    }
    drag->target = pressTarget(window, point);
    sendTo(*drag, QEvent::MouseButtonPress, point);
    QTimer::singleShot(stepMs, Qt::PreciseTimer, window, [drag] { step(drag, 1); });
    return future;
}

} // namespace SyntheticDrag
