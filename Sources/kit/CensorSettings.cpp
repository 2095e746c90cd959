/*
 * Builds a CensorList from the extra and allowed censor texts, each split into words by
 * CensorList::words.
 */
#include "kit/CensorSettings.h"

#include "kit/Preferences.h"

namespace CensorSettings {

CensorList list(const Preferences& preferences)
{
    return CensorList(CensorList::words(preferences.text(Preferences::censorExtra)),
                      CensorList::words(preferences.text(Preferences::censorAllowed)));
}

} // namespace CensorSettings
