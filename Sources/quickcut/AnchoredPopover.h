#pragma once

#include <QFrame>
#include <QPointer>

#include <optional>

class QScrollArea;

// A panel that opens under (or, without room, over) a button and closes on
// a click elsewhere or Escape; the button's owner keeps the open flag and
// hears of every close. Its content scrolls when the panel is given less
// height than the content asks for.
class AnchoredPopover : public QFrame {
    Q_OBJECT
public:
    AnchoredPopover(QWidget* content, int width, QWidget* anchor);

    QScrollArea* scrollArea() const { return m_scroll; }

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
    void fitWidth(std::optional<int> height);

    QPointer<QWidget> m_anchor;
    int m_width;
    QScrollArea* m_scroll;
};
