#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

class PlayerController;

// Shows a player's picture whole inside the view, its aspect kept, on black.
// A right click opens the view's context menu when one is set. With floating
// controls, a bar with Play/Pause, the times and a scrub track appears while
// the pointer is over the view.
class PlayerView : public QWidget {
    Q_OBJECT
public:
    enum class ControlsStyle { none, floating };

    explicit PlayerView(QWidget* parent = nullptr);

    // Changes the player only when it is another one, so an unchanged player
    // keeps playing undisturbed.
    void setPlayer(PlayerController* player);
    PlayerController* player() const { return m_player; }
    void setControlsStyle(ControlsStyle style);
    ControlsStyle controlsStyle() const { return m_controlsStyle; }
    void setContextMenu(QMenu* menu);
    QMenu* contextMenu() const { return m_contextMenu; }

    // Where the picture lands inside the view for a frame of the given size.
    static QRectF pictureRect(QSizeF frameSize, QRectF bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF controlsRect() const;
    QRectF playButtonRect() const;
    QRectF trackRect() const;
    void scrubTo(double x);

    QPointer<PlayerController> m_player;
    QPointer<QMenu> m_contextMenu;
    ControlsStyle m_controlsStyle = ControlsStyle::none;
    bool m_hovering = false;
    bool m_scrubbing = false;
    QList<QMetaObject::Connection> m_connections;
};
