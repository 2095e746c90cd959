#pragma once

// Whether the scripted demo mode is on, read from the environment. Only the
// program's start and the demo ask; it hands the rest of the program what the
// demo mode implies (see DemoDriver::launchOptions).
namespace DemoMode {

// TRIMORA_DEMO_DIR is present (any value, an empty one too).
bool isEnabled();
// The demo runs with its windows presented invisibly: on, unless
// TRIMORA_DEMO_VISIBLE is exactly "1".
bool isHidden();

} // namespace DemoMode
