#pragma once

#include "demo/DemoTask.h"

#include <QString>


namespace DemoDriver {

// One section download per mode of the stand-in downloader steered through
// the control folder: how often it was started, how long the download took,
// how it ended and which progress the engine showed. Fails when a mode never
// started the downloader at all, since nothing was then exercised.
DemoTask retries(QString controlFolder);

} // namespace DemoDriver
