/*
 * Builds the censor list from two stored texts, each split into words by CensorList::words.
 */
#include "shell/kit/CensorSettings.h"

#include "shell/kit/Preferences.h"

namespace CensorSettings {

CensorList list(const Preferences& preferences)
{
    return CensorList(CensorList::words(preferences.text(Preferences::censorExtra)),
                      CensorList::words(preferences.text(Preferences::censorAllowed)));
}

} // namespace CensorSettings
