/*
 * Computes where the preview draws the branding. The video's shape is fitted into the view, and
 * the export's BrandingLayout is built and scaled to view points, with a long name shrunk through
 * fittedToName just as the export does. The logo and name are then stacked and the stack placed by
 * row and column inside the fitted picture. Missing parts stay empty, and with no part only the
 * picture rect, scale and sizes are filled.
 */
#include "core/branding/BrandingOverlayLayout.h"

#include <algorithm>

QRectF BrandingOverlayLayout::aspectFit(const QSizeF& shape, const QSizeF& space)
{
    // A zero, negative or NaN size gives an empty rectangle at the centre of the space rather than
    // dividing by zero.
    if (!(shape.width() > 0) || !(shape.height() > 0) || !(space.width() > 0) || !(space.height() > 0))
        return QRectF(QPointF(space.width() / 2, space.height() / 2), QSizeF(0, 0));
    // For 1920×1080 in a 960×600 view the factor is min(0.5, 0.556) = 0.5, so the picture is
    // 960×540 at y 30.
    const double factor = std::min(space.width() / shape.width(), space.height() / shape.height());
    const QSizeF fitted(shape.width() * factor, shape.height() * factor);
    return QRectF(QPointF((space.width() - fitted.width()) / 2, (space.height() - fitted.height()) / 2), fitted);
}

BrandingOverlayLayout BrandingOverlayLayout::make(const QSizeF& space, const QSizeF& videoSize,
                                                  Branding::Position position, std::optional<double> logoAspect,
                                                  const std::optional<std::function<double(double)>>& textWidth)
{
    BrandingOverlayLayout result;
    result.pictureRect = aspectFit(videoSize, space);
    // Heights of 1 or less, zero included, divide by 1 instead.
    result.scale = result.pictureRect.height() / (videoSize.height() > 1 ? videoSize.height() : 1);
    result.layout = BrandingLayout(videoSize.width(), videoSize.height());
    const double s = result.scale;
    // A long name is drawn smaller, exactly as the export does.
    if (textWidth && s > 0)
        result.layout = result.layout.fittedToName((*textWidth)(s * result.layout.fontSize) / s);
    const BrandingLayout& layout = result.layout;
    result.fontSize = s * layout.fontSize;
    result.outline = s * layout.outline;

    // The members of the block, top to bottom, as sizes.
    std::optional<QSizeF> logoSize;
    // A missing or non-positive aspect ratio means no logo rectangle.
    if (logoAspect && *logoAspect > 0)
        logoSize = QSizeF(s * layout.logoHeight * *logoAspect, s * layout.logoHeight);
    std::optional<QSizeF> textSize;
    if (textWidth)
        textSize = QSizeF((*textWidth)(result.fontSize), s * layout.textHeight());
    if (!logoSize && !textSize)
        return result;

    // The stack is as wide as its wider member and as tall as both, plus the scaled spacing
    // between them.
    const double stackWidth = std::max(logoSize ? logoSize->width() : 0.0, textSize ? textSize->width() : 0.0);
    const double stackHeight = (logoSize ? logoSize->height() : 0.0) + (logoSize && textSize ? s * layout.spacing : 0.0)
                               + (textSize ? textSize->height() : 0.0);
    const double margin = s * layout.margin;
    const QRectF& picture = result.pictureRect;
    const BrandingPositions::Column column = BrandingPositions::column(position);

    double left = 0;
    switch (column) {
    case BrandingPositions::Column::leading:
        left = picture.left() + margin;
        break;
    case BrandingPositions::Column::centred:
        left = picture.center().x() - stackWidth / 2;
        break;
    case BrandingPositions::Column::trailing:
        left = picture.right() - margin - stackWidth;
        break;
    }
    double top = 0;
    switch (BrandingPositions::row(position)) {
    case BrandingPositions::Row::top:
        top = picture.top() + margin;
        break;
    case BrandingPositions::Row::middle:
        top = picture.center().y() - stackHeight / 2;
        break;
    case BrandingPositions::Row::bottom:
        top = picture.bottom() - margin - stackHeight;
        break;
    }

    // Each member is aligned inside the stack by the same column rule: with stackWidth 200, a
    // centred 120-wide name gets x = left + 40, and a trailing one gets left + 80.
    const auto place = [&](const QSizeF& size, double y) {
        double x = left;
        if (column == BrandingPositions::Column::centred)
            x = left + (stackWidth - size.width()) / 2;
        else if (column == BrandingPositions::Column::trailing)
            x = left + stackWidth - size.width();
        return QRectF(QPointF(x, y), size);
    };
    if (logoSize)
        result.logoRect = place(*logoSize, top);
    // The name starts below the logo and the scaled spacing, matching textTop in the export.
    if (textSize)
        result.textRect = place(*textSize, top + (logoSize ? logoSize->height() + s * layout.spacing : 0.0));
    return result;
}
