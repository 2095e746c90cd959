/*
 * Derives every branding size from the shorter side of the frame, so a portrait frame and a
 * landscape frame of the same dimensions get the same sizes; blockTop and textTop then stack the
 * logo above the name. For 1920×1080: logoHeight 173, fontSize 59, margin 54, spacing 22, outline
 * 4.
 */
#include "core/branding/BrandingLayout.h"

#include <algorithm>
#include <cmath>

BrandingLayout::BrandingLayout(double videoWidth, double videoHeight)
    : videoWidth(videoWidth), videoHeight(videoHeight)
{
    const double m = videoHeight < videoWidth ? videoHeight : videoWidth;
    logoHeight = std::round(0.16 * m);
    fontSize = std::round(0.055 * m);
    margin = std::round(0.05 * m);
    spacing = std::round(0.02 * m);
    // At least one pixel: a 100 pixel side gives 0.4, which rounds to 0 and is raised to 1.
    outline = std::max(std::round(0.004 * m), 1.0);
}

BrandingLayout BrandingLayout::fittedToName(double nameWidth) const
{
    const double room = videoWidth - 2 * margin;
    // Also returned unchanged when there is no room or when a value is NaN. With room 1812, a name
    // 2400 wide at size 59 gets floor(44.5) = 44.
    if (!(nameWidth > room) || !(room > 0))
        return *this;
    BrandingLayout fitted = *this;
    // Whole pixels, rounded down, so the drawn name never passes the margins.
    fitted.fontSize = std::max(1.0, std::floor(fontSize * room / nameWidth));
    return fitted;
}

double BrandingLayout::textHeight() const
{
    return std::round(1.15 * fontSize);
}

double BrandingLayout::blockTop(Branding::Position position, bool hasLogo, bool hasText) const
{
    const double height =
        (hasLogo ? logoHeight : 0) + (hasLogo && hasText ? spacing : 0) + (hasText ? textHeight() : 0);
    switch (BrandingPositions::row(position)) {
    case BrandingPositions::Row::top:
        return margin;
    case BrandingPositions::Row::middle:
        return std::round((videoHeight - height) * 0.5);
    case BrandingPositions::Row::bottom:
        break;
    }
    // For 1920×1080 with logo and name: 1080 − 54 − (173 + 22 + 68) = 763, and textTop adds 173 +
    // 22 to give 958.
    return videoHeight - margin - height;
}

double BrandingLayout::textTop(Branding::Position position, bool hasLogo) const
{
    return blockTop(position, hasLogo, true) + (hasLogo ? logoHeight + spacing : 0);
}
