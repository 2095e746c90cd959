#pragma once

#include <QRectF>
#include <QSizeF>

// Where an output frame sits inside a view that shows it fitted, and how
// output pixels map onto it: captions, the headline and the safe-area bands
// are laid out in frame pixels and drawn through this.
struct PictureRect {
    QRectF rect;      // the frame fitted into the view, centred
    double scale = 1; // view points per output pixel

    PictureRect() = default;
    PictureRect(const QSizeF& space, const QSizeF& videoSize);

    QPointF map(double x, double y) const { return {rect.left() + scale * x, rect.top() + scale * y}; }

    // A dragged centre: where a drag that began at the centre `start`
    // (fraction of the frame height) and has moved `dy` points ends up,
    // kept where captions and headlines may go.
    double dragged(double start, double dy) const;
};
