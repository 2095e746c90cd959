/*
 * Maps canvas shapes to and from their stored names and gives each output frame's pixel size.
 * fromRawValue works by scanning allCases() and comparing each rawValue, so a new shape must be
 * added to rawValue, allCases and outputSize alike.
 */
#include "core/reframe/CanvasShape.h"

namespace CanvasShapes {

QString rawValue(CanvasShape shape)
{
    switch (shape) {
    case CanvasShape::original:
        return QStringLiteral("original");
    case CanvasShape::portrait:
        return QStringLiteral("portrait");
    case CanvasShape::portrait45:
        return QStringLiteral("portrait45");
    case CanvasShape::square:
        return QStringLiteral("square");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it reads
    // as "original".
    return QStringLiteral("original");
}

std::optional<CanvasShape> fromRawValue(const QString& raw)
{
    for (CanvasShape shape : allCases()) {
        if (rawValue(shape) == raw)
            return shape;
    }
    return std::nullopt;
}

QList<CanvasShape> allCases()
{
    return {CanvasShape::original, CanvasShape::portrait, CanvasShape::portrait45, CanvasShape::square};
}

static int evenSide(int side)
{
    // Clearing the lowest bit rounds odd sides down: 1919 becomes 1918, and anything below 2
    // becomes 2.
    return side < 2 ? 2 : (side & ~1);
}

Size outputSize(CanvasShape shape, int sourceWidth, int sourceHeight)
{
    switch (shape) {
    case CanvasShape::original:
        return {evenSide(sourceWidth), evenSide(sourceHeight)};
    case CanvasShape::portrait:
        return {1080, 1920};
    case CanvasShape::portrait45:
        return {1080, 1350};
    case CanvasShape::square:
        return {1080, 1080};
    }
    return {evenSide(sourceWidth), evenSide(sourceHeight)};
}

} // namespace CanvasShapes
