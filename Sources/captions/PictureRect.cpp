#include "captions/PictureRect.h"

#include "core/captions/CaptionStyle.h"

#include <algorithm>

PictureRect::PictureRect(const QSizeF& space, const QSizeF& videoSize)
{
    if (videoSize.width() > 0 && videoSize.height() > 0 && space.width() > 0 && space.height() > 0) {
        const QSizeF fitted = videoSize.scaled(space, Qt::KeepAspectRatio);
        rect = QRectF(QPointF((space.width() - fitted.width()) / 2, (space.height() - fitted.height()) / 2), fitted);
    } else {
        rect = QRectF(QPointF(0, 0), space);
    }
    // A frame of one pixel or less counts as one, so a missing size draws nothing huge.
    scale = rect.height() / std::max(videoSize.height(), 1.0);
}

double PictureRect::dragged(double start, double dy) const
{
    const double moved = rect.height() > 0 ? start + dy / rect.height() : start;
    return std::clamp(moved, CaptionStyle::customMin, CaptionStyle::customMax);
}
