#pragma once

#include "core/captions/CaptionMotion.h"

#include <QList>

// One word's motion while it is the word being spoken: scale keyframes, a
// falling drop and a fade-in, timed from the start of its moment.
struct CaptionMotionCurve {
    struct Step {
        double time = 0; // seconds after the moment starts
        double scale = 1;

        bool operator==(const Step&) const = default;
    };

    QList<Step> steps; // rising time order; never empty
    double drop = 0;     // at the moment's start, in font sizes
    double dropTime = 0; // seconds over which the drop falls away
    double fadeTime = 0; // seconds over which the word fades in

    // No steps stand for the single resting step (0, 1).
    explicit CaptionMotionCurve(QList<Step> steps, double drop = 0, double dropTime = 0, double fadeTime = 0);

    // Whether any step's scale differs from 1.
    bool changesSize() const;

    // The pose a given number of seconds into the moment; before the start
    // counts as the start, and the last scale is held for ever.
    CaptionMotion motion(double time) const;

    bool operator==(const CaptionMotionCurve&) const = default;
};

size_t qHash(const CaptionMotionCurve::Step& step, size_t seed = 0);
size_t qHash(const CaptionMotionCurve& curve, size_t seed = 0);
