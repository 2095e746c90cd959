/*
 * Drives the section picker through a tour of screenshots and three section downloads. It takes a
 * site link and an HLS playlist from the run's environment, opens the picker on the link and waits
 * for details, frames and a filmstrip, then scrubs and zooms. Waits are polls: WindowSettle::until
 * re-runs a closure that names what is still missing and returns empty once nothing is, while
 * waitForDetails and whilePending check the model every tenth of a second. The model is held
 * through a QPointer and reached via need(), so a closed window raises a DemoError. The first two
 * sections must end as ready jobs with a library clip, and the last must open in Quick Cut as the
 * library's newest clip.
 */
#include "demo/SectionPickingStep.h"

#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "demo/WindowSettle.h"
#include "core/downloads/DownloadError.h"
#include "library/ClipLibrary.h"
#include "core/log/DebugLog.h"
#include "picker/SectionPickerModel.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <memory>

namespace DemoDriver {

namespace {

// The two sources the step opens: a video link with a start time of two
// minutes in its query, and an HLS playlist.
const QString siteLinkVariable = QStringLiteral("TRIMORA_DEMO_SITE_LINK");
const QString streamVariable = QStringLiteral("TRIMORA_DEMO_STREAM");

// Looked at often, so the step goes on soon after what it waits for.
constexpr double pollPause = 0.1;
// 600 checks at 0.1 s apart come to about 60 s.
constexpr int detailsChecks = 600; // a minute

// A missing value is logged as "none".
QString orNone(const std::optional<double>& seconds)
{
    return seconds ? DemoText::seconds(*seconds) : QStringLiteral("none");
}

// Reads "none" both when there are no details and when the details lack a duration.
QString durationText(const SectionPickerModel& model)
{
    return model.details() ? orNone(model.details()->duration) : QStringLiteral("none");
}

// The job's state as the log names it, "nil" without a job.
QString stateText(const std::optional<SectionJob>& job)
{
    if (!job)
        return QStringLiteral("nil");
    const SectionJob::State& state = job->state;
    QString text;
    switch (state.kind) {
    case SectionJob::State::Kind::downloading:
        // For example, "downloading(0.5)".
        text = QStringLiteral("downloading(%1)").arg(state.fraction);
        break;
    case SectionJob::State::Kind::ready:
        // The clip ID appears in upper case without braces, followed by both trim points or
        // "none".
        text = QStringLiteral("ready(%1, %2, %3)")
                   .arg(state.clipID.toString(QUuid::WithoutBraces).toUpper(), orNone(state.inPoint),
                        orNone(state.outPoint));
        break;
    case SectionJob::State::Kind::failed:
        text = QStringLiteral("failed(\"%1\")").arg(state.message);
        break;
    case SectionJob::State::Kind::waiting:
        text = QStringLiteral("waiting");
        break;
    }
    return QStringLiteral("Optional(%1)").arg(text);
}

// The newest job is the last in jobs(). A closed picker or an empty queue gives nullopt.
std::optional<SectionJob> lastJob(const SectionPickerModel* model)
{
    if (!model || model->jobs().isEmpty())
        return std::nullopt;
    return model->jobs().last();
}

// The library clip a finished job made, when it finished.
std::optional<MediaClip> readyClip(const std::optional<SectionJob>& job, const ClipLibrary& library)
{
    if (!job || job->state.kind != SectionJob::State::Kind::ready)
        return std::nullopt;
    return library.clip(job->state.clipID);
}

QString sizeText(const MediaClip& clip)
{
    // A clip without a natural size prints "0x0". The casts truncate, so 1919.6 prints as 1919.
    const QSizeF size = clip.naturalSize.value_or(QSizeF());
    return QStringLiteral("%1x%2").arg(qint64(size.width())).arg(qint64(size.height()));
}

// Counts the picker's new preview frames and filmstrips, so a step can wait
// for the ones its action asked for.
struct PictureChanges {
    // The connections use context as their receiver, so they end when this object is destroyed and
    // the lambdas never touch a freed this.
    explicit PictureChanges(SectionPickerModel* model)
    {
        QObject::connect(model, &SectionPickerModel::previewFrameChanged, &context, [this] { ++frames; });
        QObject::connect(model, &SectionPickerModel::filmstripChanged, &context, [this] { ++strips; });
    }

    // What is still awaited of a new frame and a new strip, as from now.
    std::function<QString()> since(bool frame, bool strip)
    {
        // Captures the counters as they stand when since() is called. The closure returns empty
        // once each requested counter has moved. For example, with frames at 3 at the call, one
        // new frame makes it 4 and "a new preview frame" drops out.
        return [this, frameSeen = frames, stripSeen = strips, frame, strip] {
            QStringList waiting;
            if (frame && frames == frameSeen)
                waiting.append(QStringLiteral("a new preview frame"));
            if (strip && strips == stripSeen)
                waiting.append(QStringLiteral("a new filmstrip"));
            return waiting.join(QStringLiteral(" and "));
        };
    }

    int frames = 0;
    int strips = 0;
    // Declared last, so it is destroyed first and disconnects before the counters go away.
    QObject context;
};

// Returns once the picker has read its link's details.
DemoTask waitForDetails(DemoRun& run, QPointer<SectionPickerModel> model)
{
    // The phase is checked before the timeout test, and the check runs after the pause, so the
    // 600th look still gets its chance to see ready or failed.
    for (int check = 1;; ++check) {
        if (!model)
            throw DownloadError::processError(QStringLiteral("picker: the window closed"));
        if (model->phase() == SectionPickerModel::Phase::ready)
            co_return;
        if (model->phase() == SectionPickerModel::Phase::failed)
            throw DownloadError::processError(QStringLiteral("picker: ") + model->failure());
        co_await run.pause(pollPause);
        if (check == detailsChecks)
            throw DownloadError::processError(QStringLiteral("picker: timed out reading details"));
    }
}

// Sleeps while the picker still has jobs waiting or downloading (and, when
// asked, while its window is open), for at most the seconds.
DemoTask whilePending(DemoRun& run, QPointer<SectionPickerModel> model, double seconds, bool whileOpen)
{
    AppCoordinator* coordinator = run.coordinator();
    // For example, 180 s gives 1800 checks. Running out of checks simply returns, and the caller
    // then judges the last job's state.
    const int checks = static_cast<int>(seconds / pollPause);
    for (int check = 0; check < checks; ++check) {
        // Without a coordinator the window counts as closed.
        const bool open = coordinator && coordinator->pickerWindow();
        if (!model || model->pendingJobs() == 0 || (whileOpen && !open))
            co_return;
        co_await run.pause(pollPause);
    }
}

} // namespace

DemoTask pickSections(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    const QString siteLink = run.environment().value(siteLinkVariable);
    const QString stream = run.environment().value(streamVariable);
    // The variables are checked before the coordinator, so a missing setting fails the step even
    // when there is nothing to drive.
    if (siteLink.isEmpty() || stream.isEmpty())
        throw DemoError(QStringLiteral("the section-picking step needs %1 (a video link with a start time) and %2 "
                                       "(an HLS playlist)")
                            .arg(siteLinkVariable, streamVariable));
    if (!coordinator)
        co_return;
    ClipLibrary* library = coordinator->library();
    const auto pickerWindow = [coordinator] { return coordinator->pickerWindow(); };

    coordinator->showSectionPicker(siteLink, std::nullopt, false);
    // With no picker window or no automation handle the step ends quietly rather than failing.
    if (!coordinator->pickerWindow() || !coordinator->automation().picker())
        co_return;
    const QPointer<SectionPickerModel> model = coordinator->automation().picker();
    const auto need = [&model] {
        if (!model)
            throw DemoError(QStringLiteral("picker: the window closed"));
        return model.data();
    };

    {
        // Empty means the window is up; otherwise the text names what is still awaited.
        const std::function<QString()> shown = [pickerWindow] {
            return pickerWindow() ? QString() : QStringLiteral("the picker's window");
        };
        const DemoTask opened = WindowSettle::until(run, shown, QStringLiteral("picker"));
        co_await opened;
    }
    run.shot(pickerWindow(), QStringLiteral("13-picker-loading.png"));
    co_await waitForDetails(run, model);
    {
        // Both a preview frame and a non-empty filmstrip are needed. A closed picker keeps the
        // wait going with its own message.
        const std::function<QString()> frames = [model] {
            if (!model)
                return QStringLiteral("the picker (it closed)");
            return !model->previewFrame().isNull() && !model->filmstrip().isEmpty()
                       ? QString()
                       : QStringLiteral("the link's preview frame and filmstrip");
        };
        const DemoTask shown = WindowSettle::until(run, frames, QStringLiteral("picker frames-only"));
        co_await shown;
    }

    {
        const SectionPickerModel* picker = need();
        // "Frames" means the details loaded for a non-stream link that has a storyboard.
        const bool frames = picker->phase() == SectionPickerModel::Phase::ready && !picker->usesStream()
                            && picker->storyboard();
        // One arg() for the whole line: a later one would fill a "%2" in the title.
        debugLog(QStringLiteral("[demo] picker frames-only: “%1” %2 s, stream %3, frames %4, strip %5, selection %6–%7")
                     .arg(picker->details() ? picker->details()->title : QStringLiteral("?"), durationText(*picker),
                          DemoText::flag(picker->usesStream()), DemoText::flag(frames),
                          QString::number(picker->filmstrip().size()), DemoText::seconds(picker->inPoint()),
                          DemoText::seconds(picker->outPoint())));
    }
    run.shot(pickerWindow(), QStringLiteral("14-picker-frames.png"));

    // Shared so the closures made by since() keep pointing at a live object for the rest of the
    // step.
    const auto changes = std::make_shared<PictureChanges>(model);
    {
        // Counted from before the action: a frame at hand comes at once.
        const std::function<QString()> frame = changes->since(true, false);
        need()->seek(400);
        need()->setOut();
        const DemoTask shown = WindowSettle::until(run, frame, QStringLiteral("picker scrubbed to 400 s"));
        co_await shown;
    }
    run.shot(pickerWindow(), QStringLiteral("15-picker-frames-scrubbed.png"));

    {
        // The baseline is taken before the three actions, so this waits for both a new frame and a
        // new filmstrip caused by any of them.
        const std::function<QString()> zoomed = changes->since(true, true);
        need()->setOutPoint(150);
        need()->seek(135);
        need()->toggleZoom();
        const DemoTask shown = WindowSettle::until(run, zoomed, QStringLiteral("picker zoomed"));
        co_await shown;
    }
    {
        const SectionPickerModel* picker = need();
        const std::optional<SectionSelection::Range>& zoom = picker->zoomWindow();
        // Without a zoom window the strip spans the whole duration. A zoom of 100 to 170 logs
        // "100–170".
        const double start = zoom ? zoom->lower : 0;
        const double end = start + (zoom ? zoom->upper - zoom->lower : picker->duration());
        debugLog(QStringLiteral("[demo] picker zoomed: strip %1–%2, frames %3")
                     .arg(DemoText::seconds(start), DemoText::seconds(end))
                     .arg(picker->filmstrip().size()));
    }
    run.shot(pickerWindow(), QStringLiteral("15b-picker-zoomed.png"));

    // A twelve-second section of the link, downloaded in the background.
    need()->setInPoint(120);
    // This sets up the 120–132 s section.
    need()->setOutPoint(132);
    QElapsedTimer took;
    took.start();
    need()->enqueue(false, false);
    // Waits up to 180 s, but returns as soon as no job is waiting or downloading.
    co_await whilePending(run, model, 180, false);
    {
        const std::optional<SectionJob> job = lastJob(model);
        const std::optional<MediaClip> clip = readyClip(job, *library);
        if (clip) {
            debugLog(QStringLiteral("[demo] frames-only site section: “%1” %2 s file, %3, pre-trim %4–%5, took %6 s")
                         .arg(clip->title, DemoText::seconds(clip->duration), sizeText(*clip),
                              orNone(job->state.inPoint), orNone(job->state.outPoint),
                              DemoText::seconds(took.elapsed() / 1000.0)));
        } else {
            // The failure is reported before the screenshot and thrown after it, so the picture
            // shows the failed state.
            run.stepFailed(QStringLiteral("frames-only site section FAILED: ") + stateText(job));
        }
        run.shot(pickerWindow(), QStringLiteral("15c-picker-site-section.png"));
        if (!clip)
            throw DemoError(QStringLiteral("picker: the section of the link did not download: ") + stateText(job));
    }

    // The same picker is switched to the playlist and reloaded, so the queue keeps the earlier
    // job.
    need()->setUrlText(stream);
    need()->load();
    co_await waitForDetails(run, model);
    need()->setInPoint(120);
    need()->setOutPoint(141);
    need()->seek(120);
    co_await WindowSettle::windows(run, QStringLiteral("picker stream"), 4.0);
    debugLog(QStringLiteral("[demo] picker stream: %1 s, stream %2")
                 .arg(durationText(*need()), DemoText::flag(need()->usesStream())));
    run.shot(pickerWindow(), QStringLiteral("16-picker-stream.png"));

    // A 21-second section of the stream.
    const qsizetype clipsBefore = library->clips().size();
    // The library size is taken before enqueueing so the log can show the count before and after.
    need()->enqueue(false, false);
    co_await whilePending(run, model, 120, false);
    co_await WindowSettle::windows(run, QStringLiteral("picker: the stream's section"), 1.0);
    {
        const std::optional<SectionJob> job = lastJob(model);
        const std::optional<MediaClip> clip = readyClip(job, *library);
        if (clip) {
            debugLog(QStringLiteral("[demo] section downloaded: “%1” file %2 s (asked for 21 s plus padding), "
                                    "pre-trim %3–%4, library %5 -> %6")
                         .arg(clip->title, DemoText::seconds(clip->duration), orNone(job->state.inPoint),
                              orNone(job->state.outPoint), QString::number(clipsBefore),
                              QString::number(library->clips().size())));
        } else {
            run.stepFailed(QStringLiteral("section download did not finish: ") + stateText(job));
        }
        run.shot(pickerWindow(), QStringLiteral("17-picker-section-ready.png"));
        if (!clip)
            throw DemoError(QStringLiteral("picker: the section of the stream did not download: ") + stateText(job));
    }

    // A section that opens in Quick Cut when it is ready; the picker closes
    // once nothing else waits.
    need()->setInPoint(300);
    need()->setOutPoint(312);
    const qsizetype clipsBeforeCut = library->clips().size();
    need()->enqueue(false, true);
    // With whileOpen set, this also returns when the picker window closes, which this section is
    // expected to cause.
    co_await whilePending(run, model, 120, true);
    co_await WindowSettle::windows(run, QStringLiteral("picker: the section in Quick Cut"), 2.0);
    // The window is looked up again because it may have closed during the wait.
    const bool pickerOpen = coordinator->pickerWindow() != nullptr;
    QWidget* quickCut = coordinator->quickCutWindow();
    debugLog(QStringLiteral("[demo] download & cut: picker closed %1, quick cut “%2”")
                 .arg(DemoText::flag(!pickerOpen), quickCut ? quickCut->windowTitle() : QStringLiteral("not open")));
    run.shot(quickCut, QStringLiteral("18-quickcut-from-section.png"));
    // Quick Cut may have been open before: it must show the new clip now.
    QuickCutWindowController* cut = coordinator->automation().quickCut();
    // Nothing counts as shown without a controller, its model, or a clip in it.
    const std::optional<MediaClip> shown = cut && cut->model() ? cut->model()->clip() : std::nullopt;
    const QList<MediaClip>& clips = library->clips();
    // The library must have grown, and Quick Cut must show its last clip. For example, with 5
    // clips before and 6 after, the shown ID must equal the sixth clip's ID.
    if (!shown || clips.size() <= clipsBeforeCut || shown->id != clips.last().id)
        throw DemoError(QStringLiteral("picker: the downloaded section did not open in Quick Cut: ")
                        + stateText(lastJob(model)));
}

} // namespace DemoDriver
