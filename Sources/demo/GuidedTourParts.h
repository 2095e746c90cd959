#pragma once

// The guided tour's stretches, apart so each file stays about one thing.
// Used only by the tour itself.

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QList>
#include <QString>

#include <optional>

class DemoRun;
class EditorModel;
class EditorWindowController;

namespace GuidedTour {

// The demo files as the tour adopted them, and the roles it gives them.
struct TourClips {
    QList<MediaClip> adopted;
    MediaClip first;
    std::optional<MediaClip> audio;
    QList<MediaClip> videos;
};

// The popover, the preview, Quick Cut, the clip editor with its sequence,
// the split and the edge handles.
DemoTask windowsAndEdits(DemoRun& run, TourClips clips);
// The editor's export, a single-clip export, undo and redo, projects, a
// pinned clip and the branding.
DemoTask exportsAndProjects(DemoRun& run, TourClips clips);

// Returns once no export runs on the engine; past a generous limit the tour
// fails, saying what was waiting. No export is started, and no phase reset,
// while one runs.
DemoTask engineFree(DemoRun& run, QString waiting);

// The tour's end: once the engine is free, fails when a step reported a
// failure on the way (DemoRun::stepFailed) and went on.
DemoTask finish(DemoRun& run);

// The clip editor's controller and model while its window is open.
EditorWindowController* editor(DemoRun& run);
EditorModel* editorModel(DemoRun& run);

void say(const QString& line);

} // namespace GuidedTour
