#pragma once

#include <functional>

class AppCoordinator;

// Starts the application: builds the application object, opens the first
// window and runs the event loop. Returns the exit code. In demo mode,
// demoEntry is handed the coordinator once launching has finished.
int runSnapkeel(int argc, char* argv[], const std::function<void(AppCoordinator*)>& demoEntry = {});
