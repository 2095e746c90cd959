#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"
#include "reframe/Reframe.h"

#include <QFuture>
#include <QPointer>
#include <QString>

class CaptionController;
class DemoRun;
class QuickCutModel;
class QuickCutWindowController;
class QObject;
class QWidget;

// The steps the focused Quick Cut scenarios share: the clip they study, the
// window they open on it, the wait for its captions, and the invisible
// windows their panels are pictured in.
namespace QuickCutSteps {

// The first demo file adopted into the library as a copy; a run without
// files fails with "Downloaded file not found".
QFuture<MediaClip> adoptFirstFile(DemoRun& run);

// What a scenario studies: the first demo file's clip in Quick Cut.
struct Opened {
    MediaClip clip;
    QPointer<QuickCutModel> model;
};

// Adopts the first demo file, opens Quick Cut on the whole clip and gives
// the window time to load it. "Downloaded file not found" without a file or
// when no Quick Cut window opened. `opened` must outlive the task.
DemoTask openFirstFile(DemoRun& run, Opened& opened);

// Polls the captions every quarter second until they have a transcript and
// no listen runs, or the listen failed, for at most `polls` checks. Never
// fails on the captions' account: a scenario goes on with what there is.
DemoTask waitForCaptions(DemoRun& run, QPointer<CaptionController> captions, int polls = 240);

// Asks the window's model for captions without a message, then waits for
// them as above.
DemoTask listen(DemoRun& run, QPointer<QuickCutModel> model);

// A view in a titled window of its own that is shown but never seen (fully
// transparent, ignoring the mouse), sized to what the view asks for, so it
// can be pictured. The window goes with its owner.
QWidget* pictureWindow(QWidget* view, QObject* owner);

// Vertical, the face cam stacked over the gameplay, every crop box where
// it starts.
Reframe splitFraming();

// Runs the scenario; an error that ends it is logged as
// "[demo] <name>: FAILED <why>" before it ends the run.
DemoTask naming(QString name, QFuture<void> scenario);

} // namespace QuickCutSteps
