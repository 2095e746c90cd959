#include "kit/ClipWindowController.h"

#include "kit/FramePlacement.h"
#include "kit/Theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Whether the widget takes typed text, so keys belong to it.
bool isTextInput(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

// Whether the event may be the one at which the window manager's frame round
// the window has come: a move or resize it reports, which brings the window's
// place and its frame together. (When first drawn the window may know its
// frame but not yet where the frame has moved it.)
bool isFramingEvent(const QWidget* window, const QObject* watched, const QEvent* event)
{
    return watched == window && (event->type() == QEvent::Move || event->type() == QEvent::Resize);
}

// Fits a shown window again with its real frame, once that is known; answers
// whether it was.
bool refitOnceFramed(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || !window->isVisible())
        return false;
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const std::optional<QRect> place =
        FramePlacement::onceFramed(client, margins, window->minimumSize(), screen->availableGeometry());
    if (!place)
        return false;
    if (*place != client)
        window->setGeometry(*place);
    return true;
}

} // namespace

ClipWindowController::ClipWindowController(const QString& title, QSize size, const Style& style, QWidget* rootView,
                                           QObject* parent)
    : QObject(parent)
    , m_window(std::make_unique<QWidget>(nullptr, style.panel ? Qt::Tool : Qt::Window))
{
    QWidget* window = m_window.get();
    window->setWindowTitle(title);
    if (style.minSize.isValid())
        window->setMinimumSize(style.minSize);
    if (style.dark) {
        window->setPalette(Theme::darkPalette());
        window->setAutoFillBackground(true);
    }
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (rootView)
        layout->addWidget(rootView);
    window->resize(size.expandedTo(style.minSize.isValid() ? style.minSize : QSize()));
    window->installEventFilter(this);
    installKeyMonitor();
}

ClipWindowController::~ClipWindowController()
{
    removeKeyMonitor();
    if (m_window)
        m_window->removeEventFilter(this);
}

void ClipWindowController::present(bool centered, WindowPresenter::Visibility visibility)
{
    QWidget* window = m_window.get();
    if (!window)
        return;
    // A window opening on the screen fits its available area (a window shown
    // invisibly covers nothing and keeps the size it asked for). A visible
    // window keeps its place.
    const bool opening = !window->isVisible() && visibility == WindowPresenter::Visibility::shown;
    if (opening)
        WindowPresenter::fitToScreen(window, centered);
    else if (centered && !window->isVisible())
        if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    WindowPresenter::present(window, visibility);
    // The window opened with a guessed frame: once the window manager has
    // framed it, however late, it is fitted again with the real frame, should
    // the guess have been short. Where the frame is known at once it is
    // fitted now, so that no later move of the user's is taken for the frame's.
    if (opening)
        m_refitOnExpose = !refitOnceFramed(window);
}

void ClipWindowController::installKeyMonitor()
{
    if (m_keyMonitor)
        return;
    qApp->installEventFilter(this);
    m_keyMonitor = true;
}

void ClipWindowController::removeKeyMonitor()
{
    if (!m_keyMonitor)
        return;
    qApp->removeEventFilter(this);
    m_keyMonitor = false;
}

void ClipWindowController::windowWillClose()
{
    removeKeyMonitor();
    if (onClose)
        onClose();
}

bool ClipWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_refitOnExpose && m_window && isFramingEvent(m_window.get(), watched, event) && refitOnceFramed(m_window.get())) {
        m_refitOnExpose = false;
        return false;
    }
    if (watched == m_window.get() && event->type() == QEvent::Close && !m_closed) {
        m_closed = true;
        windowWillClose();
        return false;
    }
    if (event->type() == QEvent::KeyPress && m_keyMonitor)
        return handleKey(watched, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::ShortcutOverride && m_keyMonitor && keyClaim && isWindowKey(watched) &&
        keyClaim(static_cast<QKeyEvent*>(event))) {
        // Accepting the override delivers the key as a key press.
        event->accept();
        return true;
    }
    return false;
}

bool ClipWindowController::handleKey(QObject* watched, QKeyEvent* event)
{
    if (!keyHandler || !isWindowKey(watched))
        return false;
    return keyHandler(event);
}

bool ClipWindowController::isWindowKey(QObject* watched) const
{
    QWidget* window = m_window.get();
    if (!window)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // A key event travels up from the focused widget through its parents; ask
    // once, at its first stop.
    QWidget* focus = QApplication::focusWidget();
    if (!target || target != (focus ? focus : target->window()))
        return false;
    if (target->window() != window || !window->isActiveWindow())
        return false;
    return !isTextInput(focus);
}
