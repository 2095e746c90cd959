#include "shell/MenuBarController.h"

#include "library/ClipLibrary.h"
#include "shell/AppCoordinator.h"
#include "shell/PanelFrame.h"
#include "shell/PopoverModel.h"
#include "shell/PopoverView.h"
#include "kit/MenuText.h"
#include "kit/Symbols.h"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

MenuBarController::MenuBarController(AppCoordinator* coordinator, QObject* parent)
    : QObject(parent), m_coordinator(coordinator)
{
    m_coordinator->setParent(this);
    m_popover = new PanelFrame;
    m_popover->setWindowTitle(QStringLiteral("Snapkeel"));
    auto* layout = new QVBoxLayout(m_popover);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> popover(m_popover);
    m_view = new PopoverView(coordinator, [popover] {
        if (popover)
            popover->hide();
    });
    layout->addWidget(m_view);
    // Rows that come or go while the popover is open resize and place it again.
    connect(m_view, &PopoverView::rowsChanged, this, [this] {
        if (m_popover->isVisible())
            fitPopover();
    });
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
    m_tray->setIcon(Symbols::applicationIcon());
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
    fitPopover();
    // Typing goes to the link field at once: Return continues, Escape closes.
    m_view->focusLinkField();
    m_popover->show();
    m_popover->activateWindow();
}

void MenuBarController::fitPopover()
{
    // The content's own size, measured afresh: rows and the note come and go
    // while the popover is hidden, when Qt runs no layouts and keeps old
    // sizes; and adjustSize() would cap the height at two thirds of the
    // screen, squeezing the rows.
    for (QLayout* layout : m_popover->findChildren<QLayout*>())
        layout->invalidate();
    for (QWidget* widget : m_popover->findChildren<QWidget*>())
        widget->updateGeometry();
    const int width = m_popover->sizeHint().width();
    m_popover->resize(width, m_popover->hasHeightForWidth() ? m_popover->heightForWidth(width)
                                                            : m_popover->sizeHint().height());
    // At the tray item when its place is known, else at the pointer.
    const QRect item = m_tray && m_tray->geometry().isValid() ? m_tray->geometry() : QRect(QCursor::pos(), QSize(1, 1));
    QScreen* screen = QGuiApplication::screenAt(item.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_popover->move(popoverPlace(item, m_popover->size(), screen->availableGeometry()));
}

QPoint MenuBarController::popoverPlace(const QRect& item, QSize panel, const QRect& available)
{
    constexpr int gap = 4;
    const auto within = [](int at, int length, int low, int high) {
        return std::max(low, std::min(at, high - length + 1));
    };
    const int x = within(item.center().x() - panel.width() / 2, panel.width(), available.left(), available.right());
    // Above an item in the lower half of the screen (a bottom tray), below one
    // in the upper half (a top tray).
    const bool above = item.center().y() > available.center().y();
    const int y = above ? std::min(item.top(), available.bottom() + 1) - gap - panel.height()
                        : std::max(item.bottom() + 1, available.top()) + gap;
    return {x, within(y, panel.height(), available.top(), available.bottom())};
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
        item->setIcon(Symbols::icon(clip.kind == MediaKind::audio ? QStringLiteral("waveform") : QStringLiteral("film"),
                                    menu->palette().color(QPalette::WindowText)));
    }
    if (!recent.isEmpty())
        menu->addSeparator();
    menu->addAction(QStringLiteral("Settings\u2026"), QKeySequence(QStringLiteral("Ctrl+,")), menu, [c] {
        if (c)
            c->showSettings();
    });
    menu->addAction(QStringLiteral("Quit Snapkeel"), QKeySequence(QStringLiteral("Ctrl+Q")), menu, [c] {
        if (c)
            c->quit();
    });
}
