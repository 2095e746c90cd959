#pragma once

#include "core/branding/Branding.h"

// The branding's sizes in output pixels for one frame size, shared by the
// export filter and the on-screen overlay so that both agree.
struct BrandingLayout {
    double videoWidth = 0;
    double videoHeight = 0;
    double logoHeight = 0;
    double fontSize = 0;
    double margin = 0;
    double spacing = 0;
    double outline = 0;

    BrandingLayout() = default;
    BrandingLayout(double videoWidth, double videoHeight);

    bool operator==(const BrandingLayout&) const = default;

    // The layout with the channel name's size brought down so that a name
    // `nameWidth` wide at `fontSize` fits across the frame between the
    // margins; unchanged for a name that fits.
    BrandingLayout fittedToName(double nameWidth) const;

    // The height reserved for the line of the channel name.
    double textHeight() const;

    // The top edge of the block (the logo above the name, `spacing` apart).
    double blockTop(Branding::Position position, bool hasLogo, bool hasText) const;
    // The top edge of the channel name.
    double textTop(Branding::Position position, bool hasLogo) const;
};
