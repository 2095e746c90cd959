#pragma once

#include "kit/WindowPresenter.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class ClipWindowController;
class QWidget;

// The coordinator's windows: at most one of each kind, made on first use,
// raised when asked for again and forgotten when closed. Main thread only.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    enum class Kind { preview, quickCut, editor, picker, settings };

    explicit WindowRegistry(QObject* parent = nullptr);
    // Closes nothing: deletes the controllers still open.
    ~WindowRegistry() override;

    // Runs once for every window made, before it shows.
    std::function<void(ClipWindowController*)> onCreate;

    ClipWindowController* controller(Kind kind) const;
    template <typename Controller> Controller* controller(Kind kind) const
    {
        return qobject_cast<Controller*>(controller(kind));
    }
    QWidget* window(Kind kind) const;
    bool isOpen(Kind kind) const { return controller(kind) != nullptr; }

    // The open controller of this kind, else the one `make` builds, which is
    // kept until its window closes.
    ClipWindowController* open(Kind kind, const std::function<ClipWindowController*()>& make);
    // Brings the window forward, centred when asked and not yet visible.
    void present(Kind kind, bool centered);
    // How present() shows windows; shown unless set.
    void setVisibility(WindowPresenter::Visibility visibility) { m_visibility = visibility; }
    // Centres the window `gap` pixels under another one, kept inside the
    // screen's free area.
    void placeBelow(Kind kind, Kind above, int gap);

signals:
    // A window was made or closed.
    void changed();

private:
    QHash<Kind, QPointer<ClipWindowController>> m_controllers;
    WindowPresenter::Visibility m_visibility = WindowPresenter::Visibility::shown;
};
