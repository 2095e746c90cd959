#pragma once

#include <QList>

#include <cstdint>
#include <vector>

class WavReader;

// Where a long stretch of sound may be cut so that several recognisers can
// share it: only in the middle of a pause, so that no word is ever cut.
namespace SpeechPieces {

// Loudness is measured over frames of this many samples (10 ms at 16 kHz).
constexpr int frameSamples = 160;
// The shortest pause a cut is placed in, in frames: longer than the breaks
// inside a word or between the words of one phrase.
constexpr int shortestPauseFrames = 30;

// One piece, in samples: start inclusive, end exclusive.
struct Piece {
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const Piece& other) const = default;
};

// The loudness of each frame in decibels above one sample step, read from the
// reader's current place to its end.
std::vector<float> frameLoudness(WavReader& reader);

// The frames quiet enough to hold a cut: well below the recording's own
// speech level, measured against its quietest stretches.
std::vector<bool> quietFrames(const std::vector<float>& loudness);

// Pieces covering 0 … sampleCount without a gap, each about pieceFrames long
// where pauses allow: every cut lies in the middle of a run of at least
// shortestPauseFrames quiet frames, and no piece is shorter than half the
// wanted length. One piece when there is no such pause.
QList<Piece> pieces(const std::vector<bool>& quiet, qint64 sampleCount, int pieceFrames);

} // namespace SpeechPieces
