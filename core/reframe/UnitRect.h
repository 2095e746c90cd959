#pragma once

#include <QJsonObject>

#include <optional>

// A rectangle in unit coordinates of the source picture: fractions 0…1 of its
// width and height, origin at the top left, y downwards. Face boxes and crop
// boxes are measured this way.
struct UnitRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double midX() const { return x + width * 0.5; }
    double midY() const { return y + height * 0.5; }

    bool operator==(const UnitRect&) const = default;

    QJsonObject toJson() const;
    // All four keys are required and must be numbers; nothing otherwise.
    static std::optional<UnitRect> fromJson(const QJsonObject& object);
};
