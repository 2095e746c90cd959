#pragma once

#include <QList>
#include <QString>

#include <optional>

// One heard word, in the clip's own (source) seconds.
struct TranscriptWord {
    QString text;
    double start = 0;
    double end = 0;
    std::optional<double> confidence;

    static constexpr double doubtfulBelow = 0.7;
    bool isDoubtful() const { return confidence && *confidence < doubtfulBelow; }
    bool operator==(const TranscriptWord&) const = default;
};

// A clip's timed words with what produced them.
struct Transcript {
    static constexpr int currentVersion = 1;
    static constexpr int currentTiming = 2;

    int version = currentVersion;
    std::optional<int> timing = currentTiming;
    QString language;
    QString engine;
    double coveredStart = 0;
    double coveredEnd = 0;
    QList<TranscriptWord> words;

    bool operator==(const Transcript&) const = default;
};
