#pragma once

#include "core/captions/Transcript.h"

#include <optional>

// A fresh listen joined to the transcript already stored for the clip, so that
// listening to one stretch never loses the words of another, nor the words
// the user fixed by hand.
namespace TranscriptMerge {

// The heard words take the place of the stored words inside the heard
// transcript's covered stretch; stored words whose middle lies outside it
// stay, and so do stored words without a confidence (typed or confirmed by the
// user; the engine gives every word a confidence), which push aside the heard
// words they overlap. The covered span grows to hold both, its gaps being the
// time neither listened to. Language, engine and timing are the heard ones.
Transcript merged(const std::optional<Transcript>& stored, const Transcript& heard);

} // namespace TranscriptMerge
