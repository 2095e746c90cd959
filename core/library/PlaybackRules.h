#pragma once

#include <optional>

// When the player controller restarts, stops and where a seek lands: plain
// rules over numbers, so they are checked without a player.
namespace PlaybackRules {

// How close to the stop point or the end a play request counts as "there".
inline constexpr double replayMargin = 0.05;
// Half the time reports' interval: a report this close to the stop point is
// the last one before it.
inline constexpr double stopMargin = 0.016;

// Where play() moves the playhead first: the restart point (else 0) when the
// playhead is at the stop point or at the end; nothing when it plays on from
// where it is.
std::optional<double> restartFrom(double playhead, double duration, std::optional<double> stopAt,
                                  std::optional<double> restartAt);

// Whether a time report while playing has reached the stop point, so the
// player pauses there.
bool reachesStop(double report, bool playing, std::optional<double> stopAt);

// A seek target inside the item: 0 for NaN and below, the length above it;
// 0 without a length.
double clampedSeek(double seconds, double duration);

} // namespace PlaybackRules
