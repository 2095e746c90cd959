#pragma once

#include <QString>

#include <optional>

// The section a replay run sets in the picker, from TRIMORA_DEMO_SECTION.
struct ReplaySection {
    double in = 0;
    double out = 0;

    // The text split at ",", empty pieces and pieces that are not finite
    // numbers dropped; a section only when exactly two numbers remain, taken
    // in the order given.
    static std::optional<ReplaySection> parse(const QString& text);

    // In before out, both inside 0…length. Throws DemoError when the length is
    // not known (0) or nothing of the section lies inside the video.
    ReplaySection fitted(double length) const;

    bool operator==(const ReplaySection&) const = default;
};
