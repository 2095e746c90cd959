#pragma once

// Whether the scripted demo mode is on, read afresh from the environment at
// every call: on when TRIMORA_DEMO_DIR is set (even to ""), hidden unless
// TRIMORA_DEMO_VISIBLE is exactly "1".
namespace DemoFlags {

bool isEnabled();
bool isHidden();

} // namespace DemoFlags
