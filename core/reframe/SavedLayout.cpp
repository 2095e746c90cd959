/*
 * Keeps a framing together with its source's aspect and decides whether it fits a new source:
 * suits compares aspects, then builds a split plan from the saved boxes to test whether the new
 * face lands inside the face crop. boxes copies only the three crop boxes into another framing,
 * and the JSON pair stores the framing and the aspect.
 */
#include "core/reframe/SavedLayout.h"

#include "core/reframe/CropMath.h"
#include "core/reframe/LayoutPlan.h"

#include <cmath>

SavedLayout::SavedLayout(const Reframe& reframe, double sourceWidth, double sourceHeight)
    : reframe(reframe), aspect(sourceHeight > 0 ? sourceWidth / sourceHeight : 0)
{
}

bool SavedLayout::suits(const std::optional<UnitRect>& face, double sourceWidth, double sourceHeight) const
{
    if (!(sourceWidth > 0) || !(sourceHeight > 0))
        return false;
    if (!(aspect > 0))
        return false;
    // A relative comparison: a 1920 × 1080 source (1.778) against a saved 1.75 differs by 0.016
    // and passes.
    if (!(std::abs((sourceWidth / sourceHeight) / aspect - 1) < 0.02))
        return false;
    if (!face)
        return true;

    // The probe is forced to a split, with an original canvas swapped for portrait, so a face
    // panel exists whatever style and canvas were saved.
    Reframe probe = reframe;
    if (probe.canvas == CanvasShape::original)
        probe.canvas = CanvasShape::portrait;
    probe.style = Reframe::Style::split;
    const LayoutPlan plan =
        LayoutPlan::make(probe, CropMath::wholeSide(sourceWidth), CropMath::wholeSide(sourceHeight));
    const auto facePanel = plan.panel(LayoutPlan::Panel::Role::face);
    if (!facePanel)
        return false;

    // The face's centre in source pixels, tested against the crop's edges inclusively.
    const double x = sourceWidth * face->midX();
    const double y = sourceHeight * face->midY();
    const PixelRect& crop = facePanel->crop;
    return static_cast<double>(crop.x) <= x && x <= static_cast<double>(crop.x + crop.width)
           && static_cast<double>(crop.y) <= y && y <= static_cast<double>(crop.y + crop.height);
}

Reframe SavedLayout::boxes(const Reframe& into) const
{
    Reframe result = into;
    result.fill = reframe.fill;
    result.face = reframe.face;
    result.game = reframe.game;
    return result;
}

QJsonObject SavedLayout::toJson() const
{
    return QJsonObject{{QStringLiteral("reframe"), reframe.toJson()}, {QStringLiteral("aspect"), aspect}};
}

std::optional<SavedLayout> SavedLayout::fromJson(const QJsonObject& object)
{
    const QJsonValue record = object.value(QStringLiteral("reframe"));
    const QJsonValue aspect = object.value(QStringLiteral("aspect"));
    if (!record.isObject() || !aspect.isDouble())
        return std::nullopt;
    const auto reframe = Reframe::fromJson(record.toObject());
    if (!reframe)
        return std::nullopt;
    SavedLayout layout;
    layout.reframe = *reframe;
    layout.aspect = aspect.toDouble();
    return layout;
}
