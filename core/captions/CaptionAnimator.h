#pragma once

#include "core/captions/CaptionBlockLayout.h"
#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionMotion.h"
#include "core/captions/CaptionMotionCurve.h"
#include "core/captions/CaptionStyle.h"

#include <optional>

// The motion rules of caption words, shared by the overlay on screen and the
// caption script so an export moves as the preview does.
namespace CaptionAnimator {

// The scale at which grow holds the spoken word.
inline constexpr double grown = CaptionBlockLayout::grownScale;

// The scale the spoken word keeps once its curve has run.
double heldScale(CaptionStyle::Animation animation);

// The curve of word during the moment whose spoken word is active; nothing
// when the word rests.
std::optional<CaptionMotionCurve> curve(CaptionStyle::Animation animation, CaptionStyle::Reveal reveal, int word,
                                        int active);

// The pose of a word of the cue at a time on the cue's timeline.
CaptionMotion motion(CaptionStyle::Animation animation, CaptionStyle::Reveal reveal, const CaptionCue& cue, int word,
                     double time);

// Where a moment begins: the cue's start for moment 0, else its word's start.
// The index must lie inside the cue's words.
double momentStart(int moment, const CaptionCue& cue);

} // namespace CaptionAnimator
