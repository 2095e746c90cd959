#pragma once

#include "core/captions/TimedFragment.h"
#include "core/captions/Transcript.h"

// Turns timed runs of recognised text into words: splits runs at white space,
// shares a run's time among its pieces by length, joins a word split across
// runs and hangs punctuation on the word before it.
namespace TranscriptAssembler {

QList<TranscriptWord> words(const QList<TimedFragment>& fragments, double offset);

} // namespace TranscriptAssembler
