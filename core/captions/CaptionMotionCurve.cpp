/*
 * Evaluates one word's pose at a time into its moment. Scale is interpolated linearly between
 * keyframes, the drop shrinks linearly to zero, and opacity rises linearly; each part is computed
 * independently. The hash folds in the step count and then each step in order.
 */
#include "core/captions/CaptionMotionCurve.h"

#include <algorithm>

CaptionMotionCurve::CaptionMotionCurve(QList<Step> steps, double drop, double dropTime, double fadeTime)
    : steps(steps.isEmpty() ? QList<Step>{Step{0, 1}} : std::move(steps)),
      drop(drop),
      dropTime(dropTime),
      fadeTime(fadeTime)
{
}

bool CaptionMotionCurve::changesSize() const
{
    return std::any_of(steps.cbegin(), steps.cend(), [](const Step& step) { return step.scale != 1; });
}

CaptionMotion CaptionMotionCurve::motion(double time) const
{
    const double t = time >= 0 ? time : 0;
    CaptionMotion pose;

    pose.scale = steps.last().scale;
    // The first step later than t closes the segment. If no step is later, the last scale already
    // set is held. Example: with steps (0, 1) and (0.1, 1.2) at t = 0.05, f = 0.5 and the scale is
    // 1.1.
    for (qsizetype k = 1; k < steps.size(); ++k) {
        if (steps[k].time <= t)
            continue;
        const Step& before = steps[k - 1];
        const Step& after = steps[k];
        double f = 1;
        // When the two steps share a time, dividing would be by zero, so f stays 1 and the later
        // step's scale is taken.
        if (after.time > before.time)
            f = std::clamp((t - before.time) / (after.time - before.time), 0.0, 1.0);
        pose.scale = before.scale + (after.scale - before.scale) * f;
        break;
    }

    // At t = 0 the whole drop applies and it reaches 0 at dropTime. Opacity likewise climbs from 0
    // to 1 over fadeTime.
    if (drop != 0 && dropTime > 0 && t < dropTime)
        pose.drop = drop * (1 - t / dropTime);
    if (fadeTime > 0 && t < fadeTime)
        pose.opacity = t / fadeTime;
    return pose;
}

size_t qHash(const CaptionMotionCurve::Step& step, size_t seed)
{
    return qHashMulti(seed, step.time, step.scale);
}

size_t qHash(const CaptionMotionCurve& curve, size_t seed)
{
    seed = qHashMulti(seed, curve.steps.size());
    for (const CaptionMotionCurve::Step& step : curve.steps)
        seed = qHash(step, seed);
    return qHashMulti(seed, curve.drop, curve.dropTime, curve.fadeTime);
}
