#pragma once

#include "demo/DemoTask.h"

#include <QString>

#include <functional>

class DemoRun;

// The tour's waits between its actions and its pictures. A step goes on as
// soon as what it needs has come (the library's derived pictures, each open
// window's player showing where it stands, the editor's sequence rebuilt, a
// reframed preview drawn, the last edit's undo step closed) rather than
// after a fixed pause that is too short on a busy machine and too long on a
// quiet one. Each wait has a limit and names its step when it runs out.
namespace WindowSettle {

// How often a wait looks, and how long it waits by default.
constexpr double lookSeconds = 0.05;
constexpr double limitSeconds = 60;

// Finishes once waitingFor() gives an empty text at two looks a short while
// apart, so what a settled state sets off (a frame handed over, a repaint)
// lands too. Past the limit it throws DemoError "<step>: still waiting for
// <what waitingFor() gave> after <limit> s".
DemoTask until(DemoRun& run, std::function<QString()> waitingFor, QString step, double limit = limitSeconds);

// Until the application's automation surface finds the windows waiting for
// nothing (see Automation::waitingFor()). When the windows are on screen for a
// person to follow (TRIMORA_DEMO_VISIBLE=1), it also lasts at least
// watchSeconds, the pace the tour has always kept there.
DemoTask windows(DemoRun& run, QString step, double watchSeconds);

} // namespace WindowSettle
