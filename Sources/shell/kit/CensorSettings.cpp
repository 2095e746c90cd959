#include "shell/kit/CensorSettings.h"

#include "shell/kit/DemoMode.h"
#include "shell/kit/Preferences.h"

#include <QSettings>

namespace {

CensorList fromTexts(const QString& extra, const QString& allowed)
{
    return CensorList(CensorList::words(extra), CensorList::words(allowed));
}

} // namespace

namespace CensorSettings {

CensorList list(const Preferences& preferences)
{
    if (DemoMode::isEnabled())
        return CensorList();
    return fromTexts(preferences.text(Preferences::censorExtra), preferences.text(Preferences::censorAllowed));
}

CensorList list(const QSettings& settings, bool demoMode)
{
    if (demoMode)
        return CensorList();
    return fromTexts(settings.value(Preferences::censorExtra).toString(),
                     settings.value(Preferences::censorAllowed).toString());
}

} // namespace CensorSettings
