#include "shell/kit/DemoMode.h"

#include <QString>

namespace {
bool guidesHidden = false;
}

namespace DemoMode {

bool isEnabled()
{
    return qEnvironmentVariableIsSet("TRIMORA_DEMO_DIR");
}

bool isHidden()
{
    return isEnabled() && qEnvironmentVariable("TRIMORA_DEMO_VISIBLE") != QLatin1String("1");
}

bool hidesGuides()
{
    return guidesHidden;
}

void setHidesGuides(bool hides)
{
    guidesHidden = hides;
}

} // namespace DemoMode
