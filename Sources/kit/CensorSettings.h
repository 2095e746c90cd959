#pragma once

#include "core/captions/CensorList.h"

class Preferences;

// The user's censor lists ("censor.extra" and "censor.allowed", free text
// typed in Settings), read afresh on every call; a missing value counts as
// empty text.
namespace CensorSettings {

CensorList list(const Preferences& preferences);

} // namespace CensorSettings
