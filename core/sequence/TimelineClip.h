#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include "core/reframe/Reframe.h"

#include <optional>

// One piece of the clip editor's sequence: a stretch [inPoint, outPoint] of
// source time cut from one library clip.
struct TimelineClip {
    QUuid id;
    QUuid sourceID;
    double inPoint = 0;
    double outPoint = 0;
    // The piece's own framing; none means the sequence's default.
    std::optional<Reframe> reframe;

    // outPoint − inPoint, or 0 when the out point lies before the in point.
    double trimmedDuration() const { return outPoint - inPoint >= 0 ? outPoint - inPoint : 0; }

    bool operator==(const TimelineClip& other) const = default;

    // The timeline clip record.
    QJsonObject toJson() const;
    // Throws SequenceFormatError when a required key is missing or mistyped.
    static TimelineClip fromJson(const QJsonValue& value);
};

size_t qHash(const TimelineClip& clip, size_t seed = 0);

// Canonical UUID text: upper-case, no braces.
QString uuidText(const QUuid& id);
