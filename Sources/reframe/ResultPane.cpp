/*
 * Paints the reframing result: a dark fill, then the preview's picture fitted at the output's
 * shape once the preview is ready, then an optional matte over everything. The preview's picture
 * and readiness signals trigger repaints. An owned overlay widget covers the whole pane and
 * follows its size in resizeEvent.
 */
#include "reframe/ResultPane.h"

#include "library/PlayerController.h" // PlayerView.h needs it whole
#include "library/PlayerView.h"
#include "reframe/ReframePreview.h"
#include "kit/ViewerDecorations.h"

#include <QPainter>

ResultPane::ResultPane(ReframePreview* preview, QWidget* parent) : QWidget(parent), m_preview(preview)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (preview) {
        // The picture itself is read only in paintEvent, so both signals just schedule a repaint.
        const auto repaint = [this] { update(); };
        connect(preview, &ReframePreview::pictureChanged, this, repaint);
        connect(preview, &ReframePreview::readyChanged, this, repaint);
    }
}

void ResultPane::setOutputSize(QSize size)
{
    // Same size: nothing to repaint.
    if (size == m_outputSize)
        return;
    m_outputSize = size;
    update();
}

QRectF ResultPane::pictureRect() const
{
    return PlayerView::pictureRect(QSizeF(m_outputSize), QRectF(rect()));
}

void ResultPane::setOverlay(QWidget* overlay)
{
    if (overlay == m_overlay)
        return;
    // The pane owns its overlay: the previous one is deleted before the new one is taken.
    delete m_overlay;
    m_overlay = overlay;
    if (!overlay)
        return;
    overlay->setParent(this);
    overlay->setGeometry(rect());
    // Above the picture, below the divider.
    overlay->lower();
    overlay->show();
}

void ResultPane::resizeEvent(QResizeEvent*)
{
    if (m_overlay)
        m_overlay->setGeometry(rect());
}

void ResultPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.06f, 0.06f, 0.06f));
    if (m_preview && m_preview->isReady()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is scaled into the rectangle fitted at the output's shape, so its aspect
        // follows m_outputSize rather than the pane.
        painter.drawImage(pictureRect(), m_preview->picture());
    }
    // The matte covers the picture, under the overlay and the divider.
    if (m_decorations) {
        if (const std::optional<QColor> matte = m_decorations->matte())
            painter.fillRect(rect(), *matte);
    }
}

void ResultPane::setDecorations(const ViewerDecorations* decorations)
{
    ViewerDecorations::hand(this, m_decorations, decorations);
}
