#pragma once

#include <QHashFunctions>
#include <QJsonObject>

#include <optional>

// A crop box: its centre in unit coordinates of the source and its zoom
// (1 = the largest box of the panel's shape that fits the source, 2 = half as
// wide and high). The box's shape comes from the panel it fills, so it is not
// stored here. Values are kept as given; every use clamps them.
struct CropFocus {
    double centerX = 0.5;
    double centerY = 0.5;
    double zoom = 1;

    bool operator==(const CropFocus&) const = default;

    QJsonObject toJson() const;
    // "centerX", "centerY" and "zoom" are required numbers; nothing otherwise.
    static std::optional<CropFocus> fromJson(const QJsonObject& object);
};

size_t qHash(const CropFocus& focus, size_t seed = 0);
