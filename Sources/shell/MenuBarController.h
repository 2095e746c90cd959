#pragma once

#include "library/MediaClip.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

class AppCoordinator;
class PopoverView;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The tray item: a click opens or closes the popover, its context menu is
// the status menu with the newest clips. Owns the coordinator and the popover.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype statusMenuClips = 8;

    explicit MenuBarController(AppCoordinator* coordinator, QObject* parent = nullptr);
    ~MenuBarController() override;

    AppCoordinator* coordinator() const { return m_coordinator; }
    // The popover window (an edged popup holding the popover view).
    QWidget* popover() const { return m_popover; }
    PopoverView* popoverView() const { return m_view; }

    // Shows the tray item, when the desktop has a tray.
    void setup();
    void togglePopover();
    // Fills a menu with the status menu's entries.
    void fillStatusMenu(QMenu* menu);
    // The clips the status menu lists: the newest eight, newest first.
    static QList<MediaClip> statusClips(const QList<MediaClip>& clips);
    // Where the popover of that size opens for a tray item at that place:
    // inside the available area of the item's screen, centred on the item,
    // above it when the item is in the lower half, else below it.
    static QPoint popoverPlace(const QRect& item, QSize panel, const QRect& available);

private:
    // Sizes the popover to its content and places it by popoverPlace().
    void fitPopover();

    AppCoordinator* m_coordinator;
    QWidget* m_popover;
    PopoverView* m_view;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_statusMenu = nullptr;
};
