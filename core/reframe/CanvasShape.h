#pragma once

#include <QList>
#include <QString>

#include <optional>

// The shape of the output frame. `original` keeps the source's own shape: the
// picture is not reframed.
enum class CanvasShape { original, portrait, portrait45, square };

namespace CanvasShapes {

// The case name ("original", "portrait", "portrait45", "square").
QString rawValue(CanvasShape shape);
// Exactly one of the raw values, case-sensitive.
std::optional<CanvasShape> fromRawValue(const QString& raw);
QList<CanvasShape> allCases();

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The output frame in pixels: 1080 wide on the fixed shapes; for `original`
// each source side made even (lowest bit cleared) and at least 2, since the
// encoder needs even sides.
Size outputSize(CanvasShape shape, int sourceWidth, int sourceHeight);

} // namespace CanvasShapes
