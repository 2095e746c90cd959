#pragma once

#include "captions/CensorList.h"

class QSettings;

// The user's censor lists, read afresh from the preferences on every call.
namespace CensorSettings {

// "censor.extra" and "censor.allowed" (a missing value counts as empty text);
// empty lists in the demo mode, which reads no preference.
CensorList list(const QSettings& settings, bool demoMode);

} // namespace CensorSettings
