#include "demo/QuickCutSteps.h"

#include "captions/CaptionController.h"
#include "demo/DemoRun.h"
#include "downloads/DownloadError.h"
#include "library/ClipLibrary.h"
#include "log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "shell/AppCoordinator.h"
#include "shell/kit/Async.h"

#include <QVBoxLayout>
#include <QWidget>

namespace QuickCutSteps {

QFuture<MediaClip> adoptFirstFile(DemoRun& run)
{
    if (run.files().isEmpty())
        return Async::failed<MediaClip>(DownloadError::fileNotFound());
    return run.coordinator()->library()->adopt(run.files().first(), std::nullopt, std::nullopt, false);
}

DemoTask openFirstFile(DemoRun& run, Opened& opened)
{
    opened.clip = co_await adoptFirstFile(run);
    run.coordinator()->showQuickCut(opened.clip, 0.0, opened.clip.duration);
    co_await run.pause(1.5);
    auto* controller = qobject_cast<QuickCutWindowController*>(run.coordinator()->quickCutController());
    if (!controller || !controller->model())
        throw DownloadError::fileNotFound();
    opened.model = controller->model();
}

DemoTask waitForCaptions(DemoRun& run, QPointer<CaptionController> captions, int polls)
{
    for (int poll = 0; poll < polls && captions; ++poll) {
        const CaptionController::Activity& activity = captions->activity();
        if ((!activity.isWorking() && captions->transcript()) || activity.isFailed())
            co_return;
        co_await run.pause(0.25);
    }
}

DemoTask listen(DemoRun& run, QPointer<QuickCutModel> model)
{
    if (!model)
        co_return;
    const QPointer<CaptionController> captions = model->captions();
    model->addCaptions(false);
    co_await run.pause(1);
    co_await waitForCaptions(run, captions);
}

QWidget* pictureWindow(QWidget* view, QObject* owner)
{
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint);
    window->setWindowTitle(QStringLiteral("Snapkeel"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowOpacity(0);
    window->adjustSize();
    QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
    window->show();
    window->raise();
    return window;
}

Reframe splitFraming()
{
    Reframe framing;
    framing.canvas = CanvasShape::portrait;
    framing.style = Reframe::Style::split;
    return framing;
}

DemoTask naming(QString name, QFuture<void> scenario)
{
    try {
        co_await scenario;
    } catch (const AppError& error) {
        debugLog(QStringLiteral("[demo] ") + name + QStringLiteral(": FAILED ") + error.errorDescription());
        throw;
    }
}

} // namespace QuickCutSteps
