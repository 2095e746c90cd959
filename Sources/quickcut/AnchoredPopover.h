#pragma once

#include <QFrame>
#include <QPointer>

// A panel that opens under (or, without room, over) a button and closes on
// a click elsewhere or Escape; the button's owner keeps the open flag and
// hears of every close.
class AnchoredPopover : public QFrame {
    Q_OBJECT
public:
    AnchoredPopover(QWidget* content, int width, QWidget* anchor);

    // Opens at the anchor, or closes.
    void setOpen(bool open);
    // A fixed content height, or none for the natural one.
    void setFixedContentHeight(std::optional<int> height);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_anchor;
    int m_width;
};
