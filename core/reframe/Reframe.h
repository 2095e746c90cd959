#pragma once

#include "core/reframe/CanvasShape.h"
#include "core/reframe/CropFocus.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The framing of one clip: the output shape, the layout, and the crop boxes of
// every layout (all kept whatever the style, so switching styles loses
// nothing). The default value is the unchanged picture.
struct Reframe {
    // `fill`: one crop fills the frame; `split`: a face cam panel stacked with
    // a gameplay panel; `blur`: the whole picture over a blurred copy of itself.
    enum class Style { fill, split, blur };

    static constexpr double faceFractionMin = 0.2;
    static constexpr double faceFractionMax = 0.8;
    static constexpr double defaultFaceFraction = 0.38;
    static constexpr double zoomMin = 1;
    static constexpr double zoomMax = 10;

    static constexpr CropFocus defaultFill{0.5, 0.5, 1};
    static constexpr CropFocus defaultFace{0.15, 0.8, 3};
    static constexpr CropFocus defaultGame{0.5, 0.5, 1};

    CanvasShape canvas = CanvasShape::original;
    Style style = Style::fill;
    CropFocus fill = defaultFill;
    CropFocus face = defaultFace;
    CropFocus game = defaultGame;
    double faceFraction = defaultFaceFraction;
    bool faceOnTop = true;

    bool operator==(const Reframe&) const = default;

    // Whether the picture is reframed at all.
    bool isActive() const { return canvas != CanvasShape::original; }
    // The same framing on another canvas.
    Reframe on(CanvasShape shape) const;
    double clampedFaceFraction() const;
    // The face share after dragging the divider by a fraction of the output
    // height (positive downwards) from the share at the start of the drag:
    // moving the divider down grows an upper face panel and shrinks a lower one.
    double faceFractionDraggingDivider(double by, double from) const;

    static double clampFaceFraction(double fraction);
    static double clampZoom(double zoom);

    // The reframe record: all seven keys.
    QJsonObject toJson() const;
    // Every key is optional (missing or null gives its default); a value of
    // the wrong type, an unknown canvas or style, or an incomplete box makes
    // the record unreadable. Numbers are kept as stored, out of range or not.
    static std::optional<Reframe> fromJson(const QJsonObject& object);
};

namespace ReframeStyles {
QString rawValue(Reframe::Style style);
std::optional<Reframe::Style> fromRawValue(const QString& raw);
QList<Reframe::Style> allCases();
} // namespace ReframeStyles

size_t qHash(const Reframe& reframe, size_t seed = 0);
