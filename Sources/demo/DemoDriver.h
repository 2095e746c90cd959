#pragma once

#include "shell/LaunchOptions.h"

#include <QFuture>
#include <QPointF>
#include <QString>

class AppCoordinator;
class DemoRun;
class QWidget;

// The scripted demo mode's entry and shared tools. It is switched on by
// TRIMORA_DEMO_DIR and drives the application through the coordinator.
namespace DemoDriver {

// Before the application starts: in demo mode, makes the demo folder and,
// unless TRIMORA_LIBRARY_DIR is set, points the library at a private folder
// inside it, so a demo never touches the user's clips, projects, branding or
// transcripts. Returns false, having said why on standard error, when the
// demo folder cannot be made: nothing would ever write "done.txt".
bool prepare();

// How the program starts: an ordinary start outside the demo mode. In it, no
// hand-over to a running instance, no settings read or written (but the
// release service TRIMORA_DEMO_RELEASE_SERVICE names), no launch window or
// downloader upkeep, silent players, windows hidden unless
// TRIMORA_DEMO_VISIBLE is "1", TRIMORA_DEMO_DOWNLOADER as yt-dlp, and run()
// once launching has finished.
LaunchOptions launchOptions();

// Once launching has finished: reads the environment once, sets the
// requested appearance and starts the one scenario the switches choose.
// Returns at once; the run writes "done.txt" when it ends.
DemoRun* run(AppCoordinator* coordinator);

// The window's picture as a PNG at path; false (and a log line) when none
// was written.
bool snapshot(QWidget* window, const QString& path);

// The tray popover's view in an ordinary window so it can be pictured; shown
// invisibly in hidden demo mode. Replaces the window of an earlier call.
QWidget* showPopover(AppCoordinator* coordinator);

// A left-button horizontal drag of byX from point (window coordinates).
QFuture<void> drag(QWidget* window, QPointF point, qreal byX);

} // namespace DemoDriver
