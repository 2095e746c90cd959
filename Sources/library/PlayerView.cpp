/*
 * Paints the controller's current frame fitted on black and, in floating style while the pointer
 * is over the view, a rounded bar with a play button, the elapsed time, a track and the length.
 * setPlayer keeps its connections so that each new frame or play-state change repaints; playhead
 * changes repaint only while the bar is visible. playButtonRect and trackRect are derived from
 * controlsRect, so painting and hit testing use the same geometry. Clicking the button toggles
 * playback, and pressing on the track starts a scrub that follows the pointer while the left
 * button stays down.
 */
#include "library/PlayerView.h"

#include "library/PlayerController.h"
#include "core/library/TimeFormat.h"
#include "kit/Symbols.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PlayerView::PlayerView(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole view with black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves without a button held, which lets mouseMoveEvent set the hover flag
    // if an enter event was missed.
    setMouseTracking(true);
    setMinimumSize(64, 36);
}

void PlayerView::setPlayer(PlayerController* player)
{
    if (player == m_player)
        return;
    // Dropping the old connections stops a previous controller from repainting this view.
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_player = player;
    if (player) {
        const auto repaint = [this] { update(); };
        m_connections << connect(player, &PlayerController::frameChanged, this, repaint)
                      << connect(player, &PlayerController::isPlayingChanged, this, repaint)
                      << connect(player, &PlayerController::currentTimeChanged, this, [this] {
                             if (m_controlsStyle == ControlsStyle::floating && m_hovering)
                                 update();
                         });
    }
    update();
}

void PlayerView::setControlsStyle(ControlsStyle style)
{
    m_controlsStyle = style;
    update();
}

void PlayerView::setContextMenu(QMenu* menu)
{
    m_contextMenu = menu;
}

QRectF PlayerView::pictureRect(QSizeF frameSize, QRectF bounds)
{
    if (frameSize.isEmpty() || bounds.isEmpty())
        return {};
    // A 1920×1080 frame in 800×600 bounds fits as 800×450 and is centred 75 down, giving (0, 75,
    // 800, 450).
    const QSizeF fitted = frameSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.x() + (bounds.width() - fitted.width()) / 2,
                  bounds.y() + (bounds.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

QRectF PlayerView::controlsRect() const
{
    // The bar is at most 480 wide, keeps 12 px to each side and to the bottom, and is 40 high: in
    // a 300-wide view it is 276 wide, starting at x 12.
    const double width = std::min(480.0, double(this->width()) - 24);
    return QRectF((this->width() - width) / 2, height() - 12 - 40, width, 40);
}

QRectF PlayerView::playButtonRect() const
{
    const QRectF bar = controlsRect();
    return QRectF(bar.left() + 8, bar.top() + 6, 28, 28);
}

QRectF PlayerView::trackRect() const
{
    const QRectF bar = controlsRect();
    // 64 px on each side of the track hold the elapsed time and the length labels (4 px gap, 56
    // wide); a bar too narrow gives a track of width 0.
    const double left = playButtonRect().right() + 64;
    return QRectF(left, bar.center().y() - 2, std::max(0.0, bar.right() - 64 - left), 4);
}

void PlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_player)
        return;
    const QImage frame = m_player->player()->currentFrame();
    // Before the first frame arrives, only the black fill is shown.
    if (!frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(frame.size(), rect()), frame);
    }
    if (m_controlsStyle != ControlsStyle::floating || !m_hovering)
        return;

    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = controlsRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 200));
    painter.drawRoundedRect(bar, 10, 10);
    Symbols::paint(painter, playButtonRect().adjusted(5, 5, -5, -5),
                   m_player->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), Qt::white);

    const QRectF track = trackRect();
    const double duration = m_player->duration();
    // With no known length the track is drawn empty instead of dividing by 0.
    const double fraction = duration > 0 ? std::clamp(m_player->currentTime() / duration, 0.0, 1.0) : 0.0;
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * fraction, track.height())), 2, 2);

    QFont font = painter.font();
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(playButtonRect().right() + 4, bar.top(), 56, bar.height()), Qt::AlignCenter,
                     TimeFormat::clock(m_player->currentTime()));
    painter.drawText(QRectF(track.right() + 4, bar.top(), 56, bar.height()), Qt::AlignCenter,
                     TimeFormat::clock(duration));
}

void PlayerView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_contextMenu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // popup does not block, so the event returns at once.
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

void PlayerView::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void PlayerView::leaveEvent(QEvent* event)
{
    m_hovering = false;
    // Leaving the view ends any scrub in progress.
    m_scrubbing = false;
    update();
    QWidget::leaveEvent(event);
}

void PlayerView::mousePressEvent(QMouseEvent* event)
{
    if (m_controlsStyle != ControlsStyle::floating || !m_player || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    if (playButtonRect().contains(point)) {
        if (m_player->isPlaying())
            m_player->player()->pause();
        else
            m_player->play();
        return;
    }
    // The track's hit area reaches 10 px above and below its 4-px height.
    if (trackRect().adjusted(0, -10, 0, 10).contains(point)) {
        m_scrubbing = true;
        scrubTo(point.x());
        return;
    }
    QWidget::mousePressEvent(event);
}

void PlayerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_hovering) {
        m_hovering = true;
        update();
    }
    // A move without the left button ends the scrub, which takes the place of handling the
    // release.
    if (m_scrubbing && (event->buttons() & Qt::LeftButton))
        scrubTo(event->position().x());
    else
        m_scrubbing = false;
    QWidget::mouseMoveEvent(event);
}

void PlayerView::scrubTo(double x)
{
    const QRectF track = trackRect();
    if (!m_player || track.width() <= 0)
        return;
    // With the track at left 100 and 200 wide, x 150 gives 0.25; for a 40 s item that seeks to 10
    // s, which seek() clamps again.
    m_player->seek(std::clamp((x - track.left()) / track.width(), 0.0, 1.0) * m_player->duration());
}
