#pragma once

#include "demo/DemoTask.h"
#include "library/MediaClip.h"

#include <QPointer>
#include <QString>

#include <memory>

class DemoRun;
class QObject;
class QuickCutModel;
class QWidget;

// The steps the scenarios that work in Quick Cut share: opening the window
// on their clip, asking for its captions, and the invisible windows their
// panels are pictured in.
namespace QuickCutSteps {

// The most checks of the captions wait: a minute of quarter seconds.
constexpr int captionPolls = 240;

// Opens Quick Cut on the whole clip and gives the window time to load it.
DemoTask open(DemoRun& run, MediaClip clip);

// The open Quick Cut window's model; "Downloaded file not found" when there
// is no window.
QuickCutModel* model(DemoRun& run);

// The open Quick Cut window's model, or none.
QuickCutModel* modelIfOpen(DemoRun& run);

// Pictures the Quick Cut window under the name; no window fails the run at
// its end, as every missing picture does.
void picture(DemoRun& run, const QString& name);

// Asks the model for captions without a message, waits a second and then
// for the words to arrive (or the listen to fail); never fails on the
// captions' account, a scenario goes on with what there is.
DemoTask listen(DemoRun& run, QPointer<QuickCutModel> model);

// The view in an invisible window of its own fitting size that stays open
// until its owner goes, so it can be pictured.
QWidget* pictureWindow(QWidget* view, const QString& title, QObject* owner);
// A picture window kept open until its owner goes.
QWidget* keepUntilGone(std::unique_ptr<QWidget> window, QObject* owner);

} // namespace QuickCutSteps
