#pragma once

#include "captions/CaptionActivity.h"
#include "demo/DemoTask.h"

#include <QPointer>
#include <QString>

class CaptionController;
class DemoRun;

// Waiting for a caption controller's words, the way the demo scripts do.
namespace CaptionWait {

constexpr double pollSeconds = 0.25;

// Polls every quarter second until the controller is not working and holds
// a transcript (no further pause), or its activity has failed, at most
// `polls` times. Never fails; a controller that goes away ends the wait.
DemoTask wait(DemoRun& run, QPointer<CaptionController> captions, int polls);

// The activity as the demo's log lines print it: idle, working("text",
// Optional(0.5)) or working("text", nil), failed("message").
QString describe(const CaptionActivity& activity);

} // namespace CaptionWait
