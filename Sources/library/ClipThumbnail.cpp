/*
 * Draws a clip's thumbnail into a rounded rectangle: the picture is scaled to cover the whole
 * frame and centred, and the clip path cuts off what overflows; with no usable picture, a waveform
 * symbol sits on a flat fill instead. A faint rounded outline is then drawn over either one. The
 * widget keeps only a copy of the thumbnail and paints through the static paint, which other
 * painters can also call.
 */
#include "library/ClipThumbnail.h"

#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

ClipThumbnail::ClipThumbnail(const MediaClip& clip, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_thumbnail(clip.thumbnail)
    , m_size(size)
{
    setFixedSize(size);
}

void ClipThumbnail::setClip(const MediaClip& clip)
{
    m_thumbnail = clip.thumbnail;
    update();
}

void ClipThumbnail::paint(QPainter& painter, const QRectF& rect, const std::optional<QImage>& thumbnail,
                          const QColor& primary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(rect, 4, 4);
    painter.setClipPath(shape);
    // A thumbnail that is present but holds a null image is drawn like a missing one.
    if (thumbnail && !thumbnail->isNull()) {
        // Fill the frame, cutting off what sticks out.
        const QSizeF filled = QSizeF(thumbnail->size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        // For example, a 160×90 picture in a 100×100 rectangle expands to about 177.8×100 and
        // starts about 38.9 left of the rectangle.
        const QRectF target(rect.center().x() - filled.width() / 2, rect.center().y() - filled.height() / 2,
                            filled.width(), filled.height());
        painter.drawImage(target, *thumbnail);
    } else {
        painter.fillRect(rect, Theme::audioClip());
        const double side = 0.45 * rect.height();
        QColor white(Qt::white);
        white.setAlphaF(0.9f);
        Symbols::paint(painter, QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side),
                       QStringLiteral("waveform"), white);
    }
    // Clipping is turned off so the outline, inset by a quarter point, is not half cut away by the
    // rounded clip path.
    painter.setClipping(false);
    QColor stroke = primary;
    stroke.setAlphaF(0.15f);
    painter.setPen(QPen(stroke, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    painter.restore();
}

void ClipThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_thumbnail, palette().color(QPalette::WindowText));
}
