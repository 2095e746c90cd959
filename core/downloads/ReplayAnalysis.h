#pragma once

#include <QList>

// One bucket of a video's replay heat: how often [start, end) is replayed, 0…1.
struct ReplayPoint {
    double start = 0;
    double end = 0;
    double value = 0;
    bool operator==(const ReplayPoint&) const = default;
};

// One most-replayed section: the peak bucket's centre, a section of sensible
// length around it, and the peak's heat value.
struct ReplayMoment {
    double peak = 0;
    double start = 0;
    double end = 0;
    double score = 0;
    bool operator==(const ReplayMoment&) const = default;
};

// Turns the replay heat into ready-made sections and a curve to draw.
namespace ReplayAnalysis {

// No moment may begin in this share of the video's start (the intro is always
// replayed and says nothing).
inline constexpr double openingShare = 0.04;
// A moment grows over neighbours at least this share of the peak's value.
inline constexpr double shoulder = 0.6;

// The most replayed moments, highest score first; count ≤ 0 gives them all.
QList<ReplayMoment> moments(const QList<ReplayPoint>& points, double duration, int count);

// count heat values evenly over [from, from + length], running in straight
// lines between bucket centres and flat beyond the outer ones.
QList<double> samples(const QList<ReplayPoint>& points, double from, double length, int count);

} // namespace ReplayAnalysis
