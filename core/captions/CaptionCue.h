#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One caption on the output timeline: a few words shown together.
struct CaptionCue {
    // One displayed word, in seconds of the output.
    struct Word {
        QString text; // censored, trimmed and cased as the look shows it
        double start = 0;
        double end = 0; // never before start

        bool operator==(const Word&) const = default;
    };

    double start = 0; // its first word's start
    double end = 0;   // never before start
    QList<Word> words;

    // The words' texts joined by single spaces.
    QString text() const;

    // The word being spoken at a time: the last word that has started, with
    // half a millisecond of slack; nothing before the first word.
    std::optional<int> activeWordIndex(double time) const;

    bool operator==(const CaptionCue&) const = default;
};

size_t qHash(const CaptionCue::Word& word, size_t seed = 0);
size_t qHash(const CaptionCue& cue, size_t seed = 0);
