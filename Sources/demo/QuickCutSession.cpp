/*
 * Holds the Quick Cut state that the caption scenarios share across their awaits. open fills the
 * session's two QPointers and waits for a transcript, and exportTo and finish then use them. Every
 * step rechecks the pointers, because the window can close while a step is suspended. Scenarios
 * call ready after open to decide whether to go on; open never throws, while exportTo does.
 */
#include "demo/QuickCutSession.h"

#include "captions/CaptionController.h"
#include "demo/CaptionWait.h"
#include "demo/DemoError.h"
#include "demo/DemoFraming.h"
#include "demo/DemoRun.h"
#include "demo/ExportLanding.h"
#include "demo/PictureWindow.h"
#include "export/ExportEngine.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "shell/AppCoordinator.h"

namespace {

// Thirty seconds of quarter-second polls.
constexpr int captionPolls = 120;

} // namespace

bool QuickCutSession::ready() const
{
    // All three are needed, since the transcript is what gives the captions words to export and
    // picture.
    return model && captions && captions->transcript();
}

DemoTask QuickCutSession::open(DemoRun& run, MediaClip clip, QString name, std::shared_ptr<QuickCutSession> session)
{
    AppCoordinator* coordinator = run.coordinator();
    // With no application, the session stays empty and ready is false.
    if (!coordinator)
        co_return;
    coordinator->showQuickCut(clip, 0.0, clip.duration);
    // Gives the window time to open before its controller is looked up.
    co_await run.pause(1.5);
    QuickCutWindowController* controller = coordinator->automation().quickCut();
    if (!controller)
        co_return;
    session->model = controller->model();
    session->captions = controller->model()->captions();
    // Only starts the listening; the wait below watches it.
    session->model->addCaptions(true);
    co_await CaptionWait::wait(run, session->captions, captionPolls);
    // The QPointers go null if the window closes during the wait, up to 120 quarter-second polls.
    if (!session->captions || !session->model)
        co_return;
    if (!session->captions->transcript()) {
        debugLog(QStringLiteral("[demo] ") + name + QStringLiteral(": no captions, ") +
                 CaptionWait::describe(session->captions->activity()));
        co_return;
    }
    // The blurred framing is set only once words have arrived, and the two seconds after it let
    // the window settle on it.
    session->model->setReframe(DemoFraming::blurred());
    co_await run.pause(2);
}

DemoTask QuickCutSession::exportTo(DemoRun& run, MediaClip clip, std::shared_ptr<QuickCutSession> session, QString name)
{
    AppCoordinator* coordinator = run.coordinator();
    if (!coordinator || !session->model || !session->captions)
        throw DemoError(QStringLiteral("the Quick Cut window closed before “%1” was exported").arg(name));
    ExportEngine* engine = coordinator->exporter();
    // The job covers the clip from its default in point to its whole duration, with the window's
    // current framing and its rendered captions.
    const ExportEngine::Job job = engine->start(ClipExportRequest{.source = clip.exportSource(),
                                                                  .outPoint = clip.duration,
                                                                  .reframe = session->model->reframe(),
                                                                  .captions = session->captions->render()});
    // Waits for the export's output path; ExportLanding then moves the file into the run's folder
    // under name.
    const QString exported = co_await job->result();
    ExportLanding::land(exported, run.folder(), name);
}

DemoTask QuickCutSession::finish(DemoRun& run, std::shared_ptr<QuickCutSession> session, CaptionStyle settingsStyle,
                                 QString prefix)
{
    if (session->captions) {
        session->captions->setStyle(settingsStyle);
        for (const int width : {360, 280}) {
            const auto window = PictureWindow::lookSettings(session->captions, width);
            co_await run.pause(1);
            // Each window is destroyed at the end of its iteration, after its shot is taken.
            run.shot(window.get(), prefix + QString::number(width) + QStringLiteral(".png"));
        }
    }
    // Checked again, since the pictures above were awaited and the window may have closed
    // meanwhile.
    if (session->captions)
        session->captions->setStyle(CaptionStyle());
    if (run.coordinator())
        if (QWidget* window = run.coordinator()->quickCutWindow())
            window->close();
}
