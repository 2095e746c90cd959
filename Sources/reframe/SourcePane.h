#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class MatteLayer;
class PausedBadge;
class ViewerDecorations;
class PlayerController;
class PlayerView;

// The left pane of the reframing viewer: the window's own player showing the
// source picture, a click that plays or pauses it, the paused badge and the
// "Original" chip. The crop boxes are its children too, laid over the
// picture by the viewer; clicks on them never reach the pane.
class SourcePane : public QWidget {
    Q_OBJECT
public:
    explicit SourcePane(PlayerController* player, QWidget* parent = nullptr);

    PlayerView* playerView() const { return m_playerView; }
    PausedBadge* pausedBadge() const { return m_badge; }
    // Keeps the badge and the chip above everything laid over the picture.
    void raiseDecorations();
    // The matte over the picture; none: no matte.
    void setDecorations(const ViewerDecorations* decorations);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPlaying(bool playing);

    QPointer<PlayerController> m_player;
    PlayerView* m_playerView = nullptr;
    MatteLayer* m_matte = nullptr;
    PausedBadge* m_badge = nullptr;
    QWidget* m_chip = nullptr;
    std::optional<QPointF> m_pressedAt;
};
