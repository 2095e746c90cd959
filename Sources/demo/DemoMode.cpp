/*
 * Answers both switches from the live process environment on every call and keeps no state.
 */
#include "demo/DemoMode.h"

#include <QString>

namespace DemoMode {

bool isEnabled()
{
    return qEnvironmentVariableIsSet("TRIMORA_DEMO_DIR");
}

bool isHidden()
{
    return isEnabled() && qEnvironmentVariable("TRIMORA_DEMO_VISIBLE") != QLatin1String("1");
}

} // namespace DemoMode
