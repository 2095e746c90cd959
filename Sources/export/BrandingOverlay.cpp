/*
 * Paints the branding over a video preview with BrandingOverlayLayout, built from the widget's
 * size and the output video size, as an export places it. The setters store state and request a
 * repaint, and branding and video size skip the repaint when unchanged. Painting places the logo
 * and name, draws the logo from a cached scaled copy, and draws the name as a path stroked dark
 * beneath a white fill.
 */
#include "export/BrandingOverlay.h"

#include "export/BrandingFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

BrandingOverlay::BrandingOverlay(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to the widgets beneath, and no background is filled, so only the painted
    // branding covers the video.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void BrandingOverlay::setBranding(const Branding& branding)
{
    if (branding == m_branding)
        return;
    m_branding = branding;
    update();
}

void BrandingOverlay::setLogo(const std::optional<QImage>& logo)
{
    m_logo = logo;
    // The cached copy is dropped so the next paint scales the new picture.
    m_scaledLogo = QImage();
    update();
}

void BrandingOverlay::setVideoSize(const QSizeF& videoSize)
{
    if (videoSize == m_videoSize)
        return;
    m_videoSize = videoSize;
    update();
}

BrandingOverlayLayout BrandingOverlay::currentLayout() const
{
    std::optional<double> logoAspect;
    // A logo counts only when a picture is loaded and the record names a file; a 200 × 100 picture
    // gives an aspect of 2.0.
    if (m_logo && !m_logo->isNull() && m_branding.logoFileName)
        logoAspect = double(m_logo->width()) / double(m_logo->height());
    std::optional<std::function<double(double)>> textWidth;
    if (m_branding.hasText()) {
        // The trimmed text is captured by value so the layout can measure it at any font size it
        // tries.
        textWidth = [text = m_branding.trimmedText()](double fontSize) {
            return QFontMetricsF(BrandingFont::font(fontSize)).horizontalAdvance(text);
        };
    }
    return BrandingOverlayLayout::make(QSizeF(size()), m_videoSize, m_branding.position, logoAspect, textWidth);
}

void BrandingOverlay::paintEvent(QPaintEvent*)
{
    const BrandingOverlayLayout placed = currentLayout();
    if (!placed.logoRect && !placed.textRect)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (placed.logoRect && m_logo) {
        const QSize pixels = (placed.logoRect->size() * devicePixelRatioF()).toSize();
        // The logo is rescaled only when its pixel size changes, such as a 40 × 20 rect at ratio 2
        // needing 80 × 40, and is stretched to fill the rect exactly.
        if (m_scaledLogo.size() != pixels && !pixels.isEmpty())
            m_scaledLogo = m_logo->scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(*placed.logoRect, m_scaledLogo);
    }

    if (placed.textRect) {
        const QFont font = BrandingFont::font(placed.fontSize);
        const QFontMetricsF metrics(font);
        const QRectF& frame = *placed.textRect;
        // The line centred in its frame, as the export's line box sits.
        const double baseline = frame.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        QPainterPath path;
        path.addText(QPointF(frame.left(), baseline), font, m_branding.trimmedText());
        // A dark halo of the outline's radius, so the name reads on any picture.
        QPen halo(QColor(0, 0, 0, int(std::lround(0.9 * 255))), 2 * placed.outline, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin);
        painter.strokePath(path, halo);
        painter.fillPath(path, Qt::white);
    }
}
