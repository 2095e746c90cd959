/*
 * Holds the demo-mode state: the on and hidden switches, read from the environment, and the guide
 * and matte settings, kept in process-wide variables that scenarios set.
 */
#include "shell/kit/DemoMode.h"

#include <QApplication>
#include <QString>
#include <QWidget>

namespace {
bool guidesHidden = false;
std::optional<QColor> matteColour;
}

namespace DemoMode {

bool isEnabled()
{
    return qEnvironmentVariableIsSet("TRIMORA_DEMO_DIR");
}

bool isHidden()
{
    // Being hidden needs demo mode to be on as well, so outside the demo this is always false.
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

std::optional<QColor> matte()
{
    return matteColour;
}

void setMatte(const std::optional<QColor>& matte)
{
    // Setting the colour it already has does nothing, and no repaint is caused.
    if (matte == matteColour)
        return;
    matteColour = matte;
    // The viewers read the colour when they paint; nothing else tells them.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->update();
    }
}

} // namespace DemoMode
