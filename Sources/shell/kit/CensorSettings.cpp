#include "shell/kit/CensorSettings.h"

#include <QSettings>

namespace CensorSettings {

CensorList list(const QSettings& settings, bool demoMode)
{
    if (demoMode)
        return CensorList();
    const QString extra = settings.value(QStringLiteral("censor.extra")).toString();
    const QString allowed = settings.value(QStringLiteral("censor.allowed")).toString();
    return CensorList(CensorList::words(extra), CensorList::words(allowed));
}

} // namespace CensorSettings
