#pragma once

#include "captions/CensorList.h"

class Preferences;
class QSettings;

// The user's censor lists ("censor.extra" and "censor.allowed", free text
// typed in Settings), read afresh on every call; a missing value counts as
// empty text.
namespace CensorSettings {

// Empty lists in the demo mode, which reads no preference.
CensorList list(const Preferences& preferences);
CensorList list(const QSettings& settings, bool demoMode);

} // namespace CensorSettings
