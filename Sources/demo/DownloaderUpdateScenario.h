#pragma once

#include "demo/DemoTask.h"
#include "downloads/DownloaderUpdater.h"

#include <QString>

class DemoRun;

namespace DemoDriver {

// The keeper's state as the report writes it: the bare name, or the name with
// its text in quotes and parentheses ("installed(\"2025.01.02\")").
QString stateText(const DownloaderUpdater::State& state);

// One whole keeping-current cycle of the application's downloader, unattended:
// its version, the release service asked, the newer release installed. The
// report ("before …, state …, now …") is logged and becomes "done.txt" (with
// "failed: " in front when the keeper failed), then the application quits.
DemoTask updateDownloader(DemoRun& run);

} // namespace DemoDriver
