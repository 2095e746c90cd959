#include "kit/WindowPresenter.h"

#include <QApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame the window manager puts round a window: that of a framed window
// already on screen, else a guess of a title bar alone.
QMargins frameMargins(const QWidget* window)
{
    const auto of = [](const QWidget* widget) {
        const QRect frame = widget->frameGeometry();
        const QRect inner = widget->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    if (window->isVisible())
        return of(window);
    // Some platforms know the frame before the window is shown.
    window->winId();
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->isWindow() && other->windowType() != Qt::Popup &&
            other->frameGeometry() != other->geometry())
            return of(other);
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

} // namespace

namespace WindowPresenter {

void present(QWidget* window, Visibility visibility)
{
    if (visibility == Visibility::hidden) {
        window->setWindowOpacity(0);
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->raise();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QRect fitted(const QRect& frame, QSize minimumFrame, const QRect& available, bool centred)
{
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(minimumFrame);
    QRect result(frame.topLeft(), size);
    if (centred)
        result.moveCenter(available.center());
    // Inside the area; what cannot fit keeps its top left corner (and so its
    // title bar) in view.
    result.moveLeft(std::max(available.left(), std::min(result.left(), available.right() - size.width() + 1)));
    result.moveTop(std::max(available.top(), std::min(result.top(), available.bottom() - size.height() + 1)));
    return result;
}

void fitToScreen(QWidget* window, bool centred)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect frame(window->pos(), window->size() + extra);
    const QRect place = fitted(frame, window->minimumSize() + extra, screen->availableGeometry(), centred);
    const QSize size = place.size() - extra;
    const bool placed = centred || window->isVisible() || window->testAttribute(Qt::WA_Moved);
    QWindow* handle = window->windowHandle();
    if (placed && !window->isVisible() && handle && window->frameGeometry() == window->geometry()) {
        // Before the window manager has framed the window a move places its
        // client area where the frame should go, the title bar then above it.
        // Ask for the frame's corner instead: the window manager puts its
        // frame there, whatever frame it adds and whenever. The widget takes
        // its window's geometry, so showing it keeps this place.
        handle->resize(size);
        handle->setFramePosition(place.topLeft());
        window->setGeometry(handle->geometry());
        return;
    }
    window->resize(size);
    if (placed)
        window->move(place.topLeft());
}

} // namespace WindowPresenter
