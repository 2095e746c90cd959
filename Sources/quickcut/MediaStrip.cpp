/*
 * Paints a clip's strip of media: the background, then film frames side by side, and a waveform
 * either over a dark shade or on its own audio background.
 */
#include "quickcut/MediaStrip.h"

#include "kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace MediaStrip {

namespace {

// The waveform's shape in white at 90 % opacity: the picture serves as a mask.
void paintWaveform(QPainter& painter, const QRectF& target, const QImage& waveform)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // The size is rounded up and kept at least 1×1 so that a fractional target still gets a mask
    // it can draw from.
    const QSize size(std::max(1, int(std::ceil(target.width()))), std::max(1, int(std::ceil(target.height()))));
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(QColor(255, 255, 255, int(0.9 * 255)));
    QPainter maskPainter(&mask);
    // DestinationIn keeps the white fill only where the waveform has alpha, so only the waveform's
    // alpha shapes the result.
    maskPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    maskPainter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), waveform);
    maskPainter.end();
    painter.drawImage(target, mask);
}

// The picture scaled to fill the cell, keeping its shape, the overflow cut off.
void paintFilled(QPainter& painter, const QRectF& cell, const QImage& picture)
{
    if (picture.isNull() || cell.isEmpty())
        return;
    // Expanding covers the whole cell. For a 160×90 picture in a 50×40 cell, this gives about
    // 71×40, centred, with the sides clipped off.
    const QSizeF scaled = QSizeF(picture.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(cell.center().x() - scaled.width() / 2, cell.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.save();
    // Clipping is intersected with any clip already set, and restore() brings back the caller's
    // clip.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawImage(target, picture);
    painter.restore();
}

} // namespace

void paint(QPainter& painter, const QRectF& area, const QList<QImage>& filmstrip,
           const std::optional<QImage>& waveform)
{
    painter.fillRect(area, Theme::stripBackground());
    const bool hasWaveform = waveform && !waveform->isNull();
    if (!filmstrip.isEmpty()) {
        // For example, a 300-pixel area with 4 frames gives cells 75 pixels wide.
        const double cellWidth = area.width() / double(filmstrip.size());
        for (qsizetype i = 0; i < filmstrip.size(); ++i)
            paintFilled(painter, QRectF(area.left() + cellWidth * double(i), area.top(), cellWidth, area.height()),
                        filmstrip.at(i));
        if (hasWaveform) {
            // The gradient darkens the lower 55 % of the strip so the white waveform, 40 % tall,
            // stands out against the frames.
            const double shadeHeight = 0.55 * area.height();
            const QRectF shade(area.left(), area.bottom() - shadeHeight, area.width(), shadeHeight);
            QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
            gradient.setColorAt(0, QColor(0, 0, 0, 0));
            gradient.setColorAt(1, QColor(0, 0, 0, int(0.7 * 255)));
            painter.fillRect(shade, gradient);
            const double waveHeight = 0.4 * area.height();
            paintWaveform(painter, QRectF(area.left(), area.bottom() - waveHeight, area.width(), waveHeight),
                          *waveform);
        }
    } else if (hasWaveform) {
        painter.fillRect(area, Theme::audioClip());
        // With no frames, the waveform fills the area inset by 3 pixels at the top and bottom.
        paintWaveform(painter, area.adjusted(0, 3, 0, -3), *waveform);
    }
}

} // namespace MediaStrip
