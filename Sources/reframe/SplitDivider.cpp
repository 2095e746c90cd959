/*
 * Draws and drags the horizontal line between face cam and gameplay over the result picture. Its
 * position comes from the binding's face fraction and from the picture's fitted rectangle in the
 * parent. place() recomputes the strip's geometry whenever the binding changes, the output size
 * changes or the parent is resized. A drag turns vertical pointer movement into a fraction of the
 * picture's height and writes a new face fraction back to the binding, whose change signal then
 * moves the strip.
 */
#include "reframe/SplitDivider.h"

#include "library/PlayerController.h" // PlayerView.h needs it whole
#include "library/PlayerView.h"
#include "reframe/DragThreshold.h"
#include "reframe/ReframeBinding.h"
#include "kit/Symbols.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SplitDivider::SplitDivider(ReframeBinding* reframe, QSize outputSize, QWidget* parent)
    : QWidget(parent), m_reframe(reframe), m_outputSize(outputSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeVerCursor);
    setToolTip(QStringLiteral("Drag up or down to give the face cam or the gameplay more room"));
    setAccessibleName(QStringLiteral("Line between the face cam and the gameplay"));
    if (m_reframe)
        connect(m_reframe, &ReframeBinding::changed, this, &SplitDivider::place);
    parent->installEventFilter(this);
    place();
}

void SplitDivider::setOutputSize(QSize outputSize)
{
    m_outputSize = outputSize;
    place();
}

QRectF SplitDivider::resultRect() const
{
    return PlayerView::pictureRect(QSizeF(m_outputSize), QRectF(parentWidget()->rect()));
}

double SplitDivider::share() const
{
    // Without a binding the divider falls back to the default face fraction.
    return m_reframe ? m_reframe->value().clampedFaceFraction() : Reframe::defaultFaceFraction;
}

double SplitDivider::lineY() const
{
    const QRectF result = resultRect();
    // With no binding the face is taken to be on top.
    const bool faceOnTop = !m_reframe || m_reframe->value().faceOnTop;
    const double f = share();
    // With the face on top the line is f of the way down the picture, otherwise 1 - f; e.g. a
    // 600-pixel picture at top 20 with f = 0.3 and the face below gives 20 + 600 × 0.7 = 440.
    return result.top() + result.height() * (faceOnTop ? f : 1 - f);
}

void SplitDivider::place()
{
    const QRectF result = resultRect();
    // Remembered as drawn, so a drag starts from the share on screen.
    m_drawnShare = share();
    const double y = lineY();
    // The strip spans the picture's width and is stripHeight tall, centred on the line.
    setGeometry(int(std::lround(result.left())), int(std::lround(y - stripHeight / 2.0)),
                int(std::lround(result.width())), stripHeight);
    update();
}

bool SplitDivider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SplitDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    painter.fillRect(QRectF(0, middle - 0.75, width(), 1.5), QColor::fromRgbF(1, 1, 1, 0.9f));

    QFont font = this->font();
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString word = QStringLiteral("Drag");
    const double symbol = 9;
    const double spacing = 3;
    const double contentWidth = symbol + spacing + metrics.horizontalAdvance(word);
    // The pill holds the symbol, a gap and the word, with 6 pixels of padding on each side and 2
    // above and below.
    const QRectF pill(width() / 2.0 - contentWidth / 2 - 6, middle - metrics.height() / 2 - 2, contentWidth + 12,
                      metrics.height() + 4);
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // A soft shadow all round, no offset.
    for (int ring = 3; ring >= 1; --ring) {
        QPainterPath halo;
        const QRectF grown = pill.adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5);
        halo.addRoundedRect(grown, grown.height() / 2, grown.height() / 2);
        painter.fillPath(halo, QColor(0, 0, 0, 34));
    }
    painter.fillPath(capsule, Qt::white);
    Symbols::paint(painter, QRectF(pill.left() + 6, middle - symbol / 2, symbol, symbol),
                   QStringLiteral("arrow.up.and.down"), Qt::black);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(pill.left() + 6 + symbol + spacing, pill.top(), metrics.horizontalAdvance(word) + 1,
                            pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, word);
}

void SplitDivider::mousePressEvent(QMouseEvent* event)
{
    // A press the gesture does not take is ignored, so it goes on to the parent.
    if (!m_drag.press(event->scenePosition(), event->button()))
        event->ignore();
}

void SplitDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_reframe)
        return;
    const std::optional<QPointF> moved = m_drag.move(event->scenePosition());
    if (!moved)
        return;
    // The start share is captured on the first move that passes the threshold and held until
    // release.
    if (!m_dragStart)
        m_dragStart = m_drawnShare;
    const double translation = moved->y();
    const double height = resultRect().height();
    // Movement becomes a fraction of the picture's height; e.g. 30 pixels on a 600-pixel picture
    // is 0.05. A picture 1 pixel tall or less uses the raw translation instead of dividing by it.
    const double by = height <= 1 ? translation : translation / height;
    Reframe reframe = m_reframe->value();
    reframe.faceFraction = reframe.faceFractionDraggingDivider(by, *m_dragStart);
    // Setting the binding emits its change signal, which calls place() and moves the strip.
    m_reframe->set(reframe);
}

void SplitDivider::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release the gesture accepts ends the drag.
    if (m_drag.release(event->button()))
        m_dragStart.reset();
}
