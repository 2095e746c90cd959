#pragma once

#include "core/branding/Branding.h"
#include "core/branding/BrandingLayout.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

// Where the on-screen overlay draws the branding, in the points of the view:
// the export's metrics scaled from output pixels to the shown picture, so the
// preview shows the block where and as large as the saved file will have it.
struct BrandingOverlayLayout {
    QRectF pictureRect;    // the output's shape fitted, centred, in the view
    double scale = 1;      // points per output pixel
    BrandingLayout layout; // of the output frame
    std::optional<QRectF> logoRect;
    std::optional<QRectF> textRect; // the frame the name is centred in vertically
    double fontSize = 0;            // of the name, in points
    double outline = 0;             // the name's shadow radius, in points

    // `logoAspect` is the logo's width ÷ height (none: no logo drawn);
    // `textWidth` gives the name's natural width in points at a font size in
    // points (none: no name drawn).
    static BrandingOverlayLayout make(const QSizeF& space, const QSizeF& videoSize, Branding::Position position,
                                      std::optional<double> logoAspect,
                                      const std::optional<std::function<double(double)>>& textWidth);

    // The largest rectangle of `shape`'s aspect ratio that fits, centred, in `space`.
    static QRectF aspectFit(const QSizeF& shape, const QSizeF& space);
};
