/*
 * Builds the source side of the viewer from child widgets: a player view filling the pane, a matte
 * layer over it, a centred paused badge shown only while the player is paused, and an "Original"
 * chip in the bottom-left corner. resizeEvent lays them out. The player view lets mouse events
 * through, so the pane's own press and release pair can tell a click from a drag and toggle
 * playback.
 */
#include "reframe/SourcePane.h"

#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "reframe/DragThreshold.h"
#include "reframe/PaneChip.h"
#include "kit/KeyCap.h"
#include "kit/MatteLayer.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The badge at three quarters of its full 64 points, as on the source picture.
constexpr int badgeSide = 48;
constexpr int chipInset = 6;

} // namespace

SourcePane::SourcePane(PlayerController* player, QWidget* parent) : QWidget(parent), m_player(player)
{
    m_playerView = new PlayerView(this);
    m_playerView->setPlayer(player);
    m_playerView->setControlsStyle(PlayerView::ControlsStyle::none);
    // The pane takes the clicks that play and pause.
    m_playerView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_matte = new MatteLayer(this);

    m_badge = new PausedBadge(this);
    m_badge->setFixedSize(badgeSide, badgeSide);
    m_chip = new PaneChip(QStringLiteral("Original"), this);

    if (player) {
        connect(player, &PlayerController::isPlayingChanged, this, &SourcePane::showPlaying);
        // Sets the badge's first visibility from the player's current state, since the signal
        // reports only later changes.
        showPlaying(player->isPlaying());
    }
}

void SourcePane::raiseDecorations()
{
    m_badge->raise();
    m_chip->raise();
}

void SourcePane::setDecorations(const ViewerDecorations* decorations)
{
    m_matte->setDecorations(decorations);
}

void SourcePane::showPlaying(bool playing)
{
    m_badge->setVisible(!playing);
}

void SourcePane::resizeEvent(QResizeEvent*)
{
    m_playerView->setGeometry(rect());
    m_matte->setGeometry(rect());
    // Centred: in a 200-pixel-wide pane the 48-pixel badge sits at x = 76.
    m_badge->move((width() - badgeSide) / 2, (height() - badgeSide) / 2);
    m_chip->resize(m_chip->sizeHint());
    // The chip is sized to its hint first, so its height is known when it is pinned chipInset
    // above the bottom edge.
    m_chip->move(chipInset, height() - chipInset - m_chip->height());
}

void SourcePane::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void SourcePane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position();
}

void SourcePane::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release that follows a left press recorded here counts.
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return;
    // A press and release further apart than the drag threshold is a drag, not a click.
    const bool click = !DragThreshold::reached(*m_pressedAt, event->position());
    m_pressedAt.reset();
    if (!click || !m_player)
        return;
    if (m_player->isPlaying())
        m_player->player()->pause();
    else
        m_player->play();
}
