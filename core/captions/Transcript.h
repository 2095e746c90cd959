#pragma once

#include <QHash>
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

// A stretch of source seconds.
struct TranscriptStretch {
    double start = 0;
    double end = 0;
    bool operator==(const TranscriptStretch&) const = default;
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
    // Stretches inside coveredStart … coveredEnd that were never listened to,
    // in order and apart: two listens of one long clip far from each other
    // leave the time between them unheard. Empty for one listened stretch.
    QList<TranscriptStretch> gaps;

    // Every transcript the application makes is made here: current version and timing.
    static Transcript make(const QString& language, const QString& engine, double coveredStart, double coveredEnd,
                           const QList<TranscriptWord>& words)
    {
        return Transcript{currentVersion, currentTiming, language, engine, coveredStart, coveredEnd, words, {}};
    }

    // Older transcripts were timed before the words were moved onto a timing reference.
    bool hasCurrentTiming() const { return timing && *timing > 1; }

    // The stretches that were listened to: the covered span less its gaps.
    QList<TranscriptStretch> listened() const;

    // Whether one listened stretch holds the selection, with a quarter second of slack.
    bool covers(double from, double to) const;

    bool operator==(const Transcript&) const = default;
};

inline size_t qHash(const TranscriptWord& word, size_t seed = 0)
{
    return qHashMulti(seed, word.text, word.start, word.end, word.confidence.has_value(), word.confidence.value_or(0));
}

inline size_t qHash(const TranscriptStretch& stretch, size_t seed = 0)
{
    return qHashMulti(seed, stretch.start, stretch.end);
}

inline size_t qHash(const Transcript& transcript, size_t seed = 0)
{
    return qHashMulti(seed, transcript.version, transcript.timing.value_or(-1), transcript.language,
                      transcript.engine, transcript.coveredStart, transcript.coveredEnd,
                      qHashRange(transcript.words.cbegin(), transcript.words.cend()),
                      qHashRange(transcript.gaps.cbegin(), transcript.gaps.cend()));
}
