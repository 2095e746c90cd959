/*
 * Small Quick Cut helpers shared by the scenarios. Each finds the window, its controller and its
 * model through the run's AppCoordinator. The helpers that return a model differ in whether a
 * missing window is ignored or thrown.
 */
#include "demo/QuickCutSteps.h"

#include "captions/CaptionController.h"
#include "demo/CaptionWait.h"
#include "demo/DemoRun.h"
#include "demo/PictureWindow.h"
#include "core/downloads/DownloadError.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "shell/AppCoordinator.h"

#include <QWidget>

namespace QuickCutSteps {

DemoTask open(DemoRun& run, MediaClip clip)
{
    run.coordinator()->showQuickCut(clip, 0.0, clip.duration);
    co_await run.pause(1.5);
}

QuickCutModel* modelIfOpen(DemoRun& run)
{
    QuickCutWindowController* controller = run.coordinator() ? run.coordinator()->automation().quickCut() : nullptr;
    return controller ? controller->model() : nullptr;
}

void picture(DemoRun& run, const QString& name)
{
    // With no coordinator, the shot is still requested, but with no window.
    run.shot(run.coordinator() ? run.coordinator()->quickCutWindow() : nullptr, name);
}

QuickCutModel* model(DemoRun& run)
{
    QuickCutWindowController* controller = run.coordinator()->automation().quickCut();
    if (!controller || !controller->model())
        throw DownloadError::fileNotFound();
    return controller->model();
}

DemoTask listen(DemoRun& run, QPointer<QuickCutModel> model)
{
    if (!model)
        co_return;
    // Taken before the request, so the wait watches the same controller that the request starts.
    const QPointer<CaptionController> captions = model->captions();
    model->addCaptions(false);
    co_await run.pause(1);
    // Up to captionPolls, 240 quarter-second polls, which is a minute.
    co_await CaptionWait::wait(run, captions, captionPolls);
}

QWidget* pictureWindow(QWidget* view, const QString& title, QObject* owner)
{
    return keepUntilGone(PictureWindow::show(view, title), owner);
}

QWidget* keepUntilGone(std::unique_ptr<QWidget> shown, QObject* owner)
{
    // The window is deleted, together with the view inside it, when owner is destroyed. The window
    // is the connection's context, so deleting the window first drops the connection.
    QWidget* window = shown.release();
    QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
    return window;
}

} // namespace QuickCutSteps
