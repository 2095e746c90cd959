#pragma once

#include "shell/LaunchOptions.h"

// Starts the application: builds the application object, opens the first
// window and runs the event loop, as the options say. Returns the exit code.
int runSnapkeel(int argc, char* argv[], const LaunchOptions& options = {});
