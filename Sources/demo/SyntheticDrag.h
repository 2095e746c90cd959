#pragma once

#include <QFuture>
#include <QEvent>
#include <QPointF>

class QWidget;

// A horizontal left-button drag handed straight to a window as Qt mouse
// events: a press, twelve moves 25 ms apart, each a twelfth further along,
// and after another 25 ms the release. The point is in the window's own
// coordinates (origin top left). Every event goes to the widget under the
// starting point, as the real press would grab the mouse there. The future
// finishes once the release has been sent; a window that closes midway ends
// the drag early.
namespace SyntheticDrag {

inline constexpr int steps = 12;
inline constexpr int stepMs = 25;

QFuture<void> drag(QWidget* window, QPointF point, qreal byX);

// The widget a press at the window point would grab: the deepest child
// there, else the window.
QWidget* pressTarget(QWidget* window, QPointF point);
// One left-button mouse event at the window point, handed straight to the
// target (a press, a move with the button held, or the release).
void send(QWidget* window, QWidget* target, QEvent::Type type, QPointF windowPoint);

} // namespace SyntheticDrag
