#pragma once

#include "core/reframe/PixelRect.h"
#include "core/reframe/Reframe.h"

#include <QList>

#include <optional>

// The concrete layout of one output frame for a framing and a source size:
// which source crops go where. The export filter, the live preview and the
// framing views all draw from the same plan, so they agree to the pixel.
struct LayoutPlan {
    struct Panel {
        // `whole`: the one panel of fill, blur or an unchanged picture;
        // `face` and `game`: the two panels of a split layout.
        enum class Role { whole, face, game };

        PixelRect crop;        // in source pixels
        PixelRect destination; // in output pixels; the crop is scaled to exactly this size
        Role role = Role::whole;

        bool operator==(const Panel&) const = default;
    };

    int outputWidth = 0;
    int outputHeight = 0;
    QList<Panel> panels; // in drawing order, the upper one first; never overlapping
    std::optional<PixelRect> blurredBackdrop; // blur layout only: enlarged and blurred behind the panel
    bool isIdentity = false;                  // the picture passes unchanged

    bool operator==(const LayoutPlan&) const = default;

    // The first panel with that role.
    std::optional<Panel> panel(Panel::Role role) const;

    static LayoutPlan make(const Reframe& reframe, int sourceWidth, int sourceHeight);
};
