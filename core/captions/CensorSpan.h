#pragma once

#include <QHashFunctions>

// One stretch of sound to mute, in seconds.
struct CensorSpan {
    double start = 0;
    double end = 0;
    bool operator==(const CensorSpan&) const = default;
};

inline size_t qHash(const CensorSpan& span, size_t seed = 0)
{
    return qHashMulti(seed, span.start, span.end);
}
