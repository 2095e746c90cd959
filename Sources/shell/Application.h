#pragma once

// Starts the application: builds the application object, opens the first
// window and runs the event loop. Returns the exit code.
int runSnapkeel(int argc, char* argv[]);
