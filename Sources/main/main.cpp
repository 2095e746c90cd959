/*
 * Exits with 2 if demo preparation fails; otherwise runs the app with the demo's launch options.
 */
#include "demo/DemoDriver.h"
#include "shell/Application.h"

int main(int argc, char* argv[])
{
    if (!DemoDriver::prepare())
        return 2;
    return runSnapkeel(argc, argv, DemoDriver::launchOptions());
}
