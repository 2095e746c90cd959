#pragma once

#include <QHash>
#include <QString>

#include <optional>

// One timed run of recognised text: part of a word, a word, several words,
// punctuation or white space only.
struct TimedFragment {
    QString text;
    double start = 0;
    double end = 0;
    std::optional<double> confidence;

    bool operator==(const TimedFragment&) const = default;
};

inline size_t qHash(const TimedFragment& fragment, size_t seed = 0)
{
    return qHashMulti(seed, fragment.text, fragment.start, fragment.end, fragment.confidence.has_value(),
                      fragment.confidence.value_or(0));
}
