#include "shell/MenuBarController.h"

#include "library/ClipLibrary.h"
#include "shell/AppCoordinator.h"
#include "shell/PopoverModel.h"
#include "shell/PopoverView.h"
#include "kit/MenuText.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

MenuBarController::MenuBarController(AppCoordinator* coordinator, QObject* parent)
    : QObject(parent), m_coordinator(coordinator)
{
    m_coordinator->setParent(this);
    m_popover = new QWidget(nullptr, Qt::Popup);
    m_popover->setWindowTitle(QStringLiteral("Snapkeel"));
    auto* layout = new QVBoxLayout(m_popover);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> popover(m_popover);
    m_view = new PopoverView(coordinator, [popover] {
        if (popover)
            popover->hide();
    });
    layout->addWidget(m_view);
}

MenuBarController::~MenuBarController()
{
    delete m_popover;
    delete m_statusMenu;
}

void MenuBarController::setup()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(this);
    QIcon icon = QIcon::fromTheme(QStringLiteral("snapkeel"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("edit-cut"));
    m_tray->setIcon(icon);
    m_tray->setToolTip(QStringLiteral("Snapkeel"));
    m_statusMenu = new QMenu;
    connect(m_statusMenu, &QMenu::aboutToShow, this, [this] { fillStatusMenu(m_statusMenu); });
    m_tray->setContextMenu(m_statusMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePopover();
    });
    m_tray->show();
}

void MenuBarController::togglePopover()
{
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    m_view->offerClipboardLink();
    m_popover->adjustSize();
    // Below the tray item when its place is known, else under the pointer.
    QPoint at = QCursor::pos();
    if (m_tray && m_tray->geometry().isValid())
        at = m_tray->geometry().bottomLeft();
    if (QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x() - m_popover->width() / 2, area.left(), std::max(area.left(), area.right() - m_popover->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - m_popover->height())));
    }
    m_popover->move(at);
    m_popover->show();
    m_popover->activateWindow();
}

QList<MediaClip> MenuBarController::statusClips(const QList<MediaClip>& clips)
{
    return PopoverModel::recent(clips, statusMenuClips);
}

void MenuBarController::fillStatusMenu(QMenu* menu)
{
    menu->clear();
    QPointer<AppCoordinator> c(m_coordinator);
    menu->addAction(QStringLiteral("Open Clip Editor"), menu, [c] {
        if (c)
            c->showEditor();
    });
    menu->addAction(QStringLiteral("Import File\u2026"), menu, [c] {
        if (!c)
            return;
        c->importFile().then(c.data(), [c](std::optional<MediaClip> clip) {
            if (c && clip)
                c->showPreview(*clip);
        });
    });
    menu->addSeparator();
    const QList<MediaClip> recent = statusClips(m_coordinator->library()->clips());
    for (const MediaClip& clip : recent) {
        QAction* item = menu->addAction(MenuText::fromTitle(clip.title, menu->font()), menu, [c, clip] {
            if (c)
                c->showPreview(clip);
        });
        item->setIcon(QIcon::fromTheme(clip.kind == MediaKind::audio ? QStringLiteral("audio-x-generic")
                                                                     : QStringLiteral("video-x-generic")));
    }
    if (!recent.isEmpty())
        menu->addSeparator();
    menu->addAction(QStringLiteral("Settings\u2026"), QKeySequence(QStringLiteral("Ctrl+,")), menu, [c] {
        if (c)
            c->showSettings();
    });
    menu->addAction(QStringLiteral("Quit Snapkeel"), QKeySequence(QStringLiteral("Ctrl+Q")), menu, [] { QApplication::quit(); });
}
