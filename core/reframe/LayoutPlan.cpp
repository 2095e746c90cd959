/*
 * Turns a framing and a source size into concrete pixel panels. make takes the output size from
 * the canvas, then builds one full-frame panel for fill, two stacked panels for split, or a fitted
 * panel plus a blurred backdrop crop for blur. Every crop goes through cropFor, which sizes a
 * CropFocus as a unit rectangle of the panel's aspect and then rounds it to source pixels. An
 * original canvas or an empty source gives a single identity panel, and panel looks panels up by
 * role once the plan is built.
 */
#include "core/reframe/LayoutPlan.h"

#include "core/reframe/CropMath.h"

#include <algorithm>

// A linear scan in drawing order; nothing when no panel has that role, as for the face of a fill
// plan.
std::optional<LayoutPlan::Panel> LayoutPlan::panel(Panel::Role role) const
{
    for (const Panel& candidate : panels) {
        if (candidate.role == role)
            return candidate;
    }
    return std::nullopt;
}

namespace {

PixelRect cropFor(const CropFocus& focus, double aspect, int sourceWidth, int sourceHeight)
{
    // The focus is first sized as a unit rectangle of the requested width ÷ height inside the
    // source, then converted to whole source pixels.
    const UnitRect unit = CropMath::normalizedRect(focus, aspect, sourceWidth, sourceHeight);
    return CropMath::pixelRect(unit, sourceWidth, sourceHeight);
}

} // namespace

LayoutPlan LayoutPlan::make(const Reframe& reframe, int sourceWidth, int sourceHeight)
{
    using Role = Panel::Role;
    const CanvasShapes::Size output = CanvasShapes::outputSize(reframe.canvas, sourceWidth, sourceHeight);
    LayoutPlan plan;
    plan.outputWidth = output.width;
    plan.outputHeight = output.height;

    // Held as qint64, the type of PixelRect's fields, so the rectangles below are built without
    // narrowing.
    const qint64 W = sourceWidth;
    const qint64 H = sourceHeight;
    const qint64 C = output.height;
    const qint64 outputWidth = output.width;

    // A source with no pixels cannot be cropped, so like the original canvas it passes through:
    // the whole source maps onto the whole output.
    if (reframe.canvas == CanvasShape::original || sourceWidth < 1 || sourceHeight < 1) {
        plan.panels = {Panel{{0, 0, W, H}, {0, 0, outputWidth, C}, Role::whole}};
        plan.isIdentity = true;
        return plan;
    }

    // The output's width ÷ height; for example a 1080 × 1920 output gives 0.5625.
    const double canvasAspect = static_cast<double>(outputWidth) / static_cast<double>(C);
    switch (reframe.style) {
    case Reframe::Style::fill:
        plan.panels = {Panel{cropFor(reframe.fill, canvasAspect, sourceWidth, sourceHeight),
                             {0, 0, outputWidth, C},
                             Role::whole}};
        break;
    case Reframe::Style::split: {
        const double share = reframe.clampedFaceFraction();
        // The face height is forced even and the game panel takes the rest, so the two always sum
        // to C; with share 0.38 and C = 1920, 729.6 / 2 = 364.8 rounds to 365, giving a 730-row
        // face panel and a 1190-row game panel.
        const qint64 faceHeight = 2 * CropMath::roundHalfAway(share * static_cast<double>(C) / 2);
        const qint64 gameHeight = C - faceHeight;
        // Each crop is asked for at its own panel's width ÷ height, not the canvas's.
        const PixelRect faceCrop = cropFor(reframe.face, static_cast<double>(outputWidth) / static_cast<double>(faceHeight),
                                           sourceWidth, sourceHeight);
        const PixelRect gameCrop = cropFor(reframe.game, static_cast<double>(outputWidth) / static_cast<double>(gameHeight),
                                           sourceWidth, sourceHeight);
        // The upper panel is listed first, and the lower panel starts at the upper panel's height.
        if (reframe.faceOnTop) {
            plan.panels = {Panel{faceCrop, {0, 0, outputWidth, faceHeight}, Role::face},
                           Panel{gameCrop, {0, faceHeight, outputWidth, gameHeight}, Role::game}};
        } else {
            plan.panels = {Panel{gameCrop, {0, 0, outputWidth, gameHeight}, Role::game},
                           Panel{faceCrop, {0, gameHeight, outputWidth, faceHeight}, Role::face}};
        }
        break;
    }
    case Reframe::Style::blur: {
        // The smaller ratio fits the whole source inside the canvas: a 1920 × 1080 source on 1080
        // × 1920 gives 0.5625, so a 1080 × 608 panel placed at y = (1920 − 608) / 2 = 656.
        const double scale = std::min(static_cast<double>(C) / static_cast<double>(H),
                                      static_cast<double>(outputWidth) / static_cast<double>(W));
        // At least 2 a side: a sliver of a source would otherwise round to 0,
        // which ffmpeg's scale reads as "keep the input size".
        const qint64 fittedWidth =
            std::clamp<qint64>(2 * CropMath::roundHalfAway(scale * static_cast<double>(W) / 2), 2, outputWidth);
        const qint64 fittedHeight = std::clamp<qint64>(2 * CropMath::roundHalfAway(scale * static_cast<double>(H) / 2), 2, C);
        plan.panels = {Panel{{0, 0, W, H},
                             {(outputWidth - fittedWidth) / 2, (C - fittedHeight) / 2, fittedWidth, fittedHeight},
                             Role::whole}};
        // A centred crop at zoom 1 and the canvas aspect, so once enlarged the backdrop covers the
        // whole output.
        plan.blurredBackdrop = cropFor(CropFocus{0.5, 0.5, 1}, canvasAspect, sourceWidth, sourceHeight);
        break;
    }
    }
    return plan;
}
