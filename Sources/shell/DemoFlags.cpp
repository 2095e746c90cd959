/*
 * Reports from the environment whether demo mode is on and whether its windows stay hidden.
 */
#include "shell/DemoFlags.h"

#include <QByteArray>
#include <QtGlobal>

namespace DemoFlags {

bool isEnabled()
{
    return qEnvironmentVariableIsSet("TRIMORA_DEMO_DIR");
}

bool isHidden()
{
    return isEnabled() && qgetenv("TRIMORA_DEMO_VISIBLE") != "1";
}

} // namespace DemoFlags
