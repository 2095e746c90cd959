#pragma once

#include "core/reframe/Reframe.h"
#include "core/reframe/UnitRect.h"

#include <QJsonObject>

#include <optional>

// The crop boxes of the last vertical save, offered to the next clip of the
// same shape whose face (when one is found) sits where the face cam box was.
struct SavedLayout {
    Reframe reframe;
    double aspect = 0; // the source's width ÷ height when saved; 0 for no height

    SavedLayout() = default;
    SavedLayout(const Reframe& reframe, double sourceWidth, double sourceHeight);

    bool operator==(const SavedLayout&) const = default;

    // Whether the layout may be applied to a source of that size with that
    // face: the same shape within 2 %, and the face's centre (if any) inside
    // the face cam crop that the saved boxes cut.
    bool suits(const std::optional<UnitRect>& face, double sourceWidth, double sourceHeight) const;

    // Only the crop boxes come from the saved layout; the rest of the framing
    // stays as it is.
    Reframe boxes(const Reframe& into) const;

    QJsonObject toJson() const;
    // Both keys required; the reframe record keeps its own defaults.
    static std::optional<SavedLayout> fromJson(const QJsonObject& object);
};
