/*
 * Builds portrait split framings for the demo's face cam layouts. Each layout's fraction and side
 * become a split Reframe. framing() then asks LayoutPlan for that Reframe's face panel and aims
 * the face crop at the fixed corner box, using the panel's shape for the zoom. panelText turns a
 * plan into one log line.
 */
#include "demo/SplitLayouts.h"

#include "core/reframe/CropMath.h"

#include <QStringList>

namespace SplitLayouts {

namespace {

// The face cam box in source pixels.
constexpr double boxWidth = 480;
constexpr double boxHeight = 360;
constexpr double boxInset = 40;

Reframe splitFraming(double faceFraction, bool faceOnTop)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.style = Reframe::Style::split;
    reframe.faceFraction = faceFraction;
    reframe.faceOnTop = faceOnTop;
    return reframe;
}

QString roleName(LayoutPlan::Panel::Role role)
{
    switch (role) {
    case LayoutPlan::Panel::Role::whole: return QStringLiteral("whole");
    case LayoutPlan::Panel::Role::face: return QStringLiteral("face");
    case LayoutPlan::Panel::Role::game: return QStringLiteral("game");
    }
    // A role outside the three named gives an empty name.
    return {};
}

} // namespace

QList<Layout> all()
{
    return {{QStringLiteral("top-38"), 0.38, true},
            {QStringLiteral("bottom-38"), 0.38, false},
            {QStringLiteral("bottom-65"), 0.65, false},
            {QStringLiteral("top-80"), 0.8, true},
            {QStringLiteral("bottom-20"), 0.2, false}};
}

std::optional<Reframe> framing(const Layout& layout, int width, int height)
{
    Reframe reframe = splitFraming(layout.faceFraction, layout.faceOnTop);
    // The face panel's shape decides how far the crop must zoom in.
    const std::optional<LayoutPlan::Panel> face =
        LayoutPlan::make(reframe, width, height).panel(LayoutPlan::Panel::Role::face);
    // Width and height are checked here as well because they are divisors just below.
    if (!face || face->destination.height <= 0 || width <= 0 || height <= 0)
        return std::nullopt;
    const double aspect = double(face->destination.width) / double(face->destination.height);
    const double w = width;
    const double h = height;
    // For a 1920 × 1080 source, x = (40 + 240) / 1920 ≈ 0.146 and y = (1080 − 40 − 180) / 1080 ≈
    // 0.796. The zoom comes from the box's share of the width, 480 / 1920 = 0.25, in the face
    // panel's aspect.
    reframe.face = {(boxInset + boxWidth / 2) / w, (h - boxInset - boxHeight / 2) / h,
                    CropMath::zoom(boxWidth / w, aspect, w, h)};
    return reframe;
}

QString panelText(const LayoutPlan& plan)
{
    QStringList panels;
    for (const LayoutPlan::Panel& panel : plan.panels) {
        panels << roleName(panel.role) + QStringLiteral(" y ") + QString::number(panel.destination.y)
                + QStringLiteral(" h ") + QString::number(panel.destination.height);
    }
    return panels.join(QStringLiteral(", "));
}

Reframe settingsFraming()
{
    // Face below on 0.65 of the height, the same fraction and side as the "bottom-65" layout.
    return splitFraming(0.65, false);
}

} // namespace SplitLayouts
