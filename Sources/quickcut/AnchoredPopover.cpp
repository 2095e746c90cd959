#include "quickcut/AnchoredPopover.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// Lays its content out at the content's own height for the width it has (a
// resizable scroll area would squeeze it to its minimum first), and asks for
// that whole height, so the panel is as tall as its content until its owner
// fixes a smaller height; then the rest scrolls.
class ContentScrollArea : public QScrollArea {
public:
    explicit ContentScrollArea(QWidget* parent) : QScrollArea(parent) {}

    // The content sits inset by the margins, inside the scrolled part.
    void setContent(QWidget* content, QMargins margins)
    {
        auto* inset = new QWidget;
        auto* column = new QVBoxLayout(inset);
        column->setContentsMargins(margins);
        column->addWidget(content);
        // The scroll area watches its widget already; eventFilter() hears
        // its layout requests too.
        setWidget(inset);
        // A wheel turned to scroll the panel passes over its pickers; it
        // scrolls on instead of changing the one under the pointer.
        for (QComboBox* picker : inset->findChildren<QComboBox*>()) {
            picker->setFocusPolicy(Qt::StrongFocus);
            picker->installEventFilter(this);
        }
        fit();
    }

    // Whether the content is taller than a panel of that height shows.
    bool scrollsAt(int panelWidth, int panelHeight) const
    {
        const int frame = 2 * frameWidth();
        return widget() && heightAt(panelWidth - frame) > panelHeight - frame;
    }

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return content->sizeHint() + QSize(frame, frame);
    }

    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }

    int heightForWidth(int width) const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->heightForWidth(width - frame) + frame : -1;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)
            && !static_cast<QWidget*>(watched)->hasFocus()) {
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
        const bool handled = QScrollArea::eventFilter(watched, event);
        // Sections came or went: the content's height changed.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            fit();
        return handled;
    }

private:
    int heightAt(int width) const
    {
        const QWidget* content = widget();
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }

    void fit()
    {
        QWidget* content = widget();
        if (!content)
            return;
        const int width = viewport()->width();
        content->resize(width, std::max(heightAt(width), viewport()->height()));
    }

};

} // namespace

AnchoredPopover::AnchoredPopover(QWidget* content, int width, QWidget* anchor)
    : QFrame(anchor, Qt::Popup), m_anchor(anchor), m_width(width), m_scroll(new ContentScrollArea(this))
{
    setFrameShape(QFrame::StyledPanel);
    // A window of its own, it would take the application's light palette:
    // it takes that of the window it opens from instead.
    setAttribute(Qt::WA_WindowPropagation);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = static_cast<ContentScrollArea*>(m_scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setBackgroundRole(QPalette::Window);
    // The margins live inside the scrolled part, so the scroll bar runs along
    // the panel's edge and the last section ends clear of it.
    scroll->setContent(content, QMargins(14, 12, 14, 12));
    column->addWidget(scroll);
    fitWidth(std::nullopt);
}

void AnchoredPopover::fitWidth(std::optional<int> height)
{
    // Never narrower than the content can be laid out in, and a scroll bar
    // takes room beside the content rather than from it.
    const QMargins frame = contentsMargins();
    const int needed = m_scroll->widget()->minimumSizeHint().width() + 2 * m_scroll->frameWidth() + frame.left() +
                       frame.right();
    const int width = std::max(m_width, needed);
    const bool scrolls = height && static_cast<ContentScrollArea*>(m_scroll)->scrollsAt(width, *height);
    setFixedWidth(scrolls ? width + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll->verticalScrollBar())
                          : width);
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
    fitWidth(height);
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
