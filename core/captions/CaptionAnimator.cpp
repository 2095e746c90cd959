/*
 * Decides how each caption word moves. curve picks a motion curve from the animation, the reveal
 * mode and where the word stands relative to the active word. motion finds the active word at a
 * time, asks for that word's curve and evaluates it at the time elapsed since the active moment
 * began. A word with no curve, or any time without an active word, gets the settled pose.
 */
#include "core/captions/CaptionAnimator.h"

namespace CaptionAnimator {

using Animation = CaptionStyle::Animation;
using Reveal = CaptionStyle::Reveal;
using Step = CaptionMotionCurve::Step;

double heldScale(Animation animation)
{
    // Only grow keeps a scale other than 1 after its curve has run.
    return animation == Animation::grow ? grown : 1;
}

std::optional<CaptionMotionCurve> curve(Animation animation, Reveal reveal, int word, int active)
{
    switch (animation) {
    case Animation::none:
        return std::nullopt;
    case Animation::pop:
        // Pop moves only the active word.
        if (word != active)
            return std::nullopt;
        // Words appearing as spoken spring in from small; a shown line only swells.
        if (reveal == Reveal::asSpoken)
            return CaptionMotionCurve({Step{0, 0.7}, Step{0.09, 1.08}, Step{0.16, 1.0}});
        return CaptionMotionCurve({Step{0, 1.0}, Step{0.08, 1.1}, Step{0.17, 1.0}});
    case Animation::grow:
        // With word 3 active, word 3 grows to the held scale and word 2 shrinks back; every other
        // word rests.
        if (word == active)
            return CaptionMotionCurve({Step{0, 1.0}, Step{0.08, grown}});
        if (word == active - 1)
            return CaptionMotionCurve({Step{0, grown}, Step{0.08, 1.0}});
        return std::nullopt;
    case Animation::rise:
        // Spoken reveal lifts each word as it becomes active; otherwise only moment 0 matches, so
        // the whole line rises once at the cue's start.
        if (reveal == Reveal::asSpoken ? word == active : active == 0)
            return CaptionMotionCurve({Step{0, 1.0}}, 0.45, 0.14, 0.1);
        return std::nullopt;
    }
    return std::nullopt;
}

CaptionMotion motion(Animation animation, Reveal reveal, const CaptionCue& cue, int word, double time)
{
    const std::optional<int> active = cue.activeWordIndex(time);
    if (!active)
        return CaptionMotion::settled();
    const std::optional<CaptionMotionCurve> wordCurve = curve(animation, reveal, word, *active);
    if (!wordCurve)
        return CaptionMotion::settled();
    // Time is measured from the start of the moment, so every curve begins at 0 when its word
    // becomes active.
    return wordCurve->motion(time - momentStart(*active, cue));
}

double momentStart(int moment, const CaptionCue& cue)
{
    return moment == 0 ? cue.start : cue.words[moment].start;
}

} // namespace CaptionAnimator
