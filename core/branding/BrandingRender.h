#pragma once

#include "core/branding/Branding.h"

#include <QUrl>

#include <optional>

// What an export draws: the branding settings and, when there is one to
// draw, the stored logo file.
struct BrandingRender {
    Branding branding;
    std::optional<QUrl> logoURL;

    bool operator==(const BrandingRender&) const = default;
};
