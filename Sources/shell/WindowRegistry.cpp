/*
 * Keeps at most one controller per window kind, building it on first request and dropping it when
 * its window closes. open stores the controller behind a QPointer, so the entry reads as empty
 * once the controller is deleted, and it hooks the controller's close so that changed() reports
 * the loss. present and placeBelow work only on kinds that are currently open.
 */
#include "shell/WindowRegistry.h"

#include "core/log/DebugLog.h"
#include "kit/ClipWindowController.h"
#include "kit/PieceLog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry()
{
    // The QPointers that emptied themselves give null here, and deleting null does nothing.
    for (const QPointer<ClipWindowController>& controller : std::as_const(m_controllers))
        delete controller.data();
}

ClipWindowController* WindowRegistry::controller(Kind kind) const
{
    return m_controllers.value(kind);
}

QWidget* WindowRegistry::window(Kind kind) const
{
    const ClipWindowController* open = controller(kind);
    return open ? open->window() : nullptr;
}

ClipWindowController* WindowRegistry::open(Kind kind, const std::function<ClipWindowController*()>& make)
{
    // An open controller is returned as it is, and make is not called.
    if (ClipWindowController* open = controller(kind))
        return open;
    ClipWindowController* made = make();
    m_controllers.insert(kind, made);
    // The close handler can run after the registry is gone, so it reaches the registry only
    // through this guarded pointer.
    QPointer<WindowRegistry> self(this);
    // The pointer empties itself when the controller goes.
    made->onClose = [self, made] {
        // The controller is deleted later rather than at once, because the close handler is
        // running inside it.
        made->deleteLater();
        if (self)
            emit self->changed();
    };
    // onCreate runs before changed() is emitted, so listeners see a controller that is already set
    // up.
    if (onCreate)
        onCreate(made);
    emit changed();
    return made;
}

void WindowRegistry::present(Kind kind, bool centered)
{
    ClipWindowController* open = controller(kind);
    if (!open || !open->window())
        return;
    // Only the first showing is logged, with the milliseconds since launch.
    if (!open->window()->isVisible())
        debugLog(QStringLiteral("window opened: ") + open->window()->windowTitle()
                 + QStringLiteral(" at +%1 ms").arg(PieceLog::sinceLaunch()));
    open->present(centered, m_visibility);
}

void WindowRegistry::placeBelow(Kind kind, Kind above, int gap)
{
    QWidget* placed = window(kind);
    QWidget* reference = window(above);
    if (!placed || !reference)
        return;
    const QRect top = reference->frameGeometry();
    QRect frame = placed->frameGeometry();
    // For example, a reference with left 100, width 400 and bottom 299 has a centre x of 299; a
    // window 200 wide with gap 10 is placed at left 199, top 310.
    frame.moveTopLeft(QPoint(top.center().x() - frame.width() / 2, top.bottom() + 1 + gap));
    QScreen* screen = placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The max keeps the upper bound at or above the lower one, so a window wider than the
        // screen area lines up with the area's left edge.
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    placed->move(frame.topLeft());
}
