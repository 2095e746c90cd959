#pragma once

#include <QColor>

#include <optional>

// Whether the scripted demo mode is on, read from the environment at every use.
namespace DemoMode {

// TRIMORA_DEMO_DIR is present (any value, an empty one too).
bool isEnabled();
// The demo runs with its windows presented invisibly: on, unless
// TRIMORA_DEMO_VISIBLE is exactly "1".
bool isHidden();

// While set (by a demo scenario), viewers show no safe-area bands and no
// "Add Headline" button, so recordings show only the clip.
bool hidesGuides();
void setHidesGuides(bool hides);

// A plain colour the viewers lay over the clip's picture (under their boxes
// and overlays) while a demo scenario pictures the windows, so the pictures
// can be composited over other footage. None unless a scenario set one.
std::optional<QColor> matte();
// Every open window is repainted, so the screen follows at once.
void setMatte(const std::optional<QColor>& matte);

} // namespace DemoMode
