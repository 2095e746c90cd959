#pragma once

#include "core/reframe/Reframe.h"
#include "core/reframe/SavedLayout.h"

#include <optional>

class Preferences;

// What Quick Cut remembers between clips and launches: the cut type, the
// shape, layout and face cam of the last framing (never its crop boxes), and
// the whole layout of the last vertical save.
namespace QuickCutPreferences {

// Canvas original, style fill, the default boxes, face cam on top at 0.38.
Reframe defaultFraming();

// The framing a newly opened clip starts with.
Reframe remembered(const Preferences& preferences);
// Stores the framing's canvas, style, face share and face position.
void remember(Preferences& preferences, const Reframe& reframe);

// The stored layout of the last vertical save; none when missing or unreadable.
std::optional<SavedLayout> lastSavedLayout(const Preferences& preferences);
void storeSavedLayout(Preferences& preferences, const SavedLayout& layout);

// The stored cut type, when one is stored.
std::optional<bool> precise(const Preferences& preferences);
void storePrecise(Preferences& preferences, bool precise);

} // namespace QuickCutPreferences
