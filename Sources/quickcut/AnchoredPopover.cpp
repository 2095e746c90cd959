#include "quickcut/AnchoredPopover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

AnchoredPopover::AnchoredPopover(QWidget* content, int width, QWidget* anchor)
    : QFrame(anchor, Qt::Popup), m_anchor(anchor), m_width(width)
{
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(content);
    setFixedWidth(width);
}

void AnchoredPopover::setOpen(bool open)
{
    if (open == isVisible())
        return;
    if (!open) {
        hide();
        return;
    }
    adjustSize();
    place();
    show();
}

void AnchoredPopover::setFixedContentHeight(std::optional<int> height)
{
    if (height)
        setFixedHeight(*height);
    else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    if (isVisible()) {
        adjustSize();
        place();
    }
}

void AnchoredPopover::place()
{
    if (!m_anchor)
        return;
    const QPoint below = m_anchor->mapToGlobal(QPoint(m_anchor->width() / 2 - m_width / 2, m_anchor->height() + 4));
    QRect frame(below, size());
    const QScreen* screen = m_anchor->screen() ? m_anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (frame.bottom() > area.bottom())
            frame.moveBottom(m_anchor->mapToGlobal(QPoint(0, 0)).y() - 4);
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    move(frame.topLeft());
}

void AnchoredPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}
