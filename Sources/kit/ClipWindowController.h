#pragma once

#include "kit/WindowPresenter.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;

// The base of every window controller: it builds a titled window (or a
// floating tool panel) around a root view, brings it forward, hands key
// presses to the window's key handler unless a text field is being typed in,
// and tells its owner when the window closes.
class ClipWindowController : public QObject {
    Q_OBJECT
public:
    struct Style {
        bool panel = false;           // a floating tool window
        bool dark = false;            // the dark palette
        bool fullSizeContent = false; // no effect on Linux: the title bar belongs to the window manager
        bool compactToolbar = false;  // no effect on Linux
        QSize minSize;
    };

    ClipWindowController(const QString& title, QSize size, const Style& style, QWidget* rootView,
                         QObject* parent = nullptr);
    ~ClipWindowController() override;

    QWidget* window() const { return m_window.get(); }

    // Brings the window forward, centred on the screen when asked and not yet
    // visible.
    void present(bool centered, WindowPresenter::Visibility visibility = WindowPresenter::Visibility::shown);

    // Set by the subclass: answers true when it used the key (nothing else
    // then receives it).
    std::function<bool(QKeyEvent*)> keyHandler;
    // Set by a subclass whose keys overlap menu shortcuts: answers true for a
    // key its handler uses, so the key reaches the handler instead of the menu.
    std::function<bool(const QKeyEvent*)> keyClaim;
    // Set by the owner: called when the window closes.
    std::function<void()> onClose;

    bool hasKeyMonitor() const { return m_keyMonitor; }

protected:
    // The close notice: subclasses do their own work first, then call this.
    virtual void windowWillClose();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installKeyMonitor();
    void removeKeyMonitor();
    bool handleKey(QObject* watched, QKeyEvent* event);
    // Whether a key event at this stop is the window's to handle.
    bool isWindowKey(QObject* watched) const;

    std::unique_ptr<QWidget> m_window;
    bool m_keyMonitor = false;
    bool m_closed = false;
    bool m_refitOnExpose = false;
};
