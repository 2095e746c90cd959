#pragma once

#include "demo/DemoTask.h"
#include "export/ExportEngine.h"

#include <QFuture>
#include <QString>

#include <functional>

class DemoRun;

// Landing an export in the demo folder, the way every demo script does it:
// the engine is shared with the windows, so the script waits until no other
// export holds it, starts its own job, waits for that one to end and moves
// the movie into the demo folder under its name,
// replacing an older file. The movie appears there whole or not at all, so a
// run stopped half way never leaves a truncated file behind.
namespace DemoExport {

// How long, in seconds, to wait for the engine to come free, for one
// export, and for an export that is being stopped to end.
struct Limits {
    double engineFree = 300;
    double exporting = 600;
    double stopping = 30;
};

using Start = std::function<ExportEngine::Job(ExportEngine& engine)>;

// Throws DemoError when the engine stays busy or the export outlives its
// limit (the export is stopped then), or when the movie cannot be moved;
// the export's own error as it came. beforeMove runs once the export has
// ended and before the movie is moved. The movie keeps the extension of
// the exported file (see ExportLanding).
DemoTask land(DemoRun& run, Start start, QString name, std::function<void()> beforeMove = {}, Limits limits = {});

} // namespace DemoExport
