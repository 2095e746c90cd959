#pragma once

#include <QHash>

// The pose of one caption word at one instant.
struct CaptionMotion {
    double scale = 1;   // about the word's centre
    double drop = 0;    // below its resting place, in caption font sizes
    double opacity = 1; // 0 invisible, 1 opaque

    static constexpr CaptionMotion settled() { return {}; }

    bool operator==(const CaptionMotion&) const = default;
};

inline size_t qHash(const CaptionMotion& motion, size_t seed = 0)
{
    return qHashMulti(seed, motion.scale, motion.drop, motion.opacity);
}
