/*
 * Runs the default tour as one chain of awaited stretches that share one TourClips record. The
 * stretches are: adopting the demo files, the windows and edits, the exports and projects, the
 * longer steps, a sequence missing its library clip, and the end check. Each stretch is awaited
 * before the next starts, so a throw from any of them ends the tour there. editor, editorModel and
 * say give the other tour files the editor window's controller and model (null when absent) and
 * the shared "[demo] " log prefix.
 */
#include "demo/GuidedTour.h"

#include "demo/CaptionStep.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "demo/GuidedTourParts.h"
#include "demo/ReshapeStep.h"
#include "demo/SectionPickingStep.h"
#include "demo/SequenceShapingStep.h"
#include "demo/WindowSettle.h"
#include "demo/DemoError.h"
#include "core/downloads/DownloadError.h"
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"


namespace GuidedTour {

EditorWindowController* editor(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    // Null when there is no coordinator or no editor is open, so every caller tests the result
    // before use.
    return coordinator ? coordinator->automation().editor() : nullptr;
}

EditorModel* editorModel(DemoRun& run)
{
    EditorWindowController* controller = editor(run);
    return controller ? controller->model() : nullptr;
}

void say(const QString& line)
{
    debugLog(QStringLiteral("[demo] ") + line);
}

namespace {

// Step 1: every demo file in the library, in order; a file adopted before is
// not copied again.
DemoTask adoptFiles(DemoRun& run, std::shared_ptr<TourClips> clips)
{
    for (const QString& path : run.files()) {
        const QFuture<MediaClip> adoption = run.coordinator()->library()->adopt(path);
        // Adoptions are awaited one at a time, so adopted keeps the order of run.files().
        clips->adopted.append(co_await adoption);
    }
    // Checked after the loop: an empty file list leaves adopted empty and fails the tour here.
    if (clips->adopted.isEmpty())
        throw DownloadError::fileNotFound();
    // first is the first file whatever its kind. audio is the first audio clip only, and videos
    // holds every video clip in order.
    clips->first = clips->adopted.first();
    for (const MediaClip& clip : std::as_const(clips->adopted)) {
        if (clip.kind == MediaKind::audio && !clips->audio)
            clips->audio = clip;
        if (clip.kind == MediaKind::video)
            clips->videos.append(clip);
    }
}

// Gives the first clip whose title contains the part, matched case-sensitively; none when no title
// does.
std::optional<MediaClip> titled(const QList<MediaClip>& clips, const QString& part)
{
    for (const MediaClip& clip : clips)
        if (clip.title.contains(part))
            return clip;
    return std::nullopt;
}

// Step 15: the longer steps, each ending the tour when it fails.
DemoTask longerSteps(DemoRun& run, TourClips clips)
{
    const std::optional<MediaClip> stream = titled(clips.adopted, QStringLiteral("Stream"));
    // The reshape and caption steps are each skipped when their clip or its natural size is
    // missing. The sequence shaping runs in any case.
    if (stream && stream->naturalSize) {
        const DemoTask reshaping = DemoDriver::reshape(run, *stream, stream->naturalSize->toSize());
        co_await reshaping;
    }
    const std::optional<MediaClip> talk = titled(clips.adopted, QStringLiteral("Talk Clip"));
    if (talk && talk->naturalSize) {
        const std::optional<MediaClip> longTalk = titled(clips.adopted, QStringLiteral("Long Talk"));
        // longTalk may be none; the caption step receives it as an optional.
        const DemoTask captioning = DemoDriver::caption(run, *talk, talk->naturalSize->toSize(), longTalk);
        co_await captioning;
    }
    const DemoTask shaping = DemoDriver::shapeSequence(run, clips.adopted);
    co_await shaping;
    // Section picking runs only when TRIMORA_DEMO_NET is exactly "1".
    if (run.environment().value(QStringLiteral("TRIMORA_DEMO_NET")) == QLatin1String("1"))
        co_await DemoDriver::pickSections(run);
}

// Step 16: the sequence keeps a piece whose library clip has gone.
DemoTask missingMedia(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    TimelineModel* timeline = coordinator->timeline();
    EditorModel* model = editorModel(run);
    // An empty sequence has no piece whose clip could be removed, and without a model there is no
    // editor to show it in.
    if (timeline->clips().isEmpty() || !model)
        co_return;
    // Removes the library clip behind the sequence's first piece, while the piece itself stays in
    // the timeline.
    coordinator->library()->remove(timeline->clips().first().sourceID);
    model->enterSequenceMode();
    co_await WindowSettle::windows(run, QStringLiteral("the sequence without its clip"), 2.5);
    const QString total = DemoText::seconds(SequenceEditing::totalDuration(timeline->clips()));
    // The model is fetched again after the wait instead of reusing the earlier pointer. If no
    // editor is open by then, there is no player and the preview reads "none".
    model = editorModel(run);
    PlayerController* player = model ? model->player() : nullptr;
    const QString preview =
        player && player->player()->hasItem() ? DemoText::seconds(player->duration()) : QStringLiteral("none");
    say(QStringLiteral("missing media: timeline %1 s, preview %2 s").arg(total, preview));
    run.shot(coordinator->editorWindow(), QStringLiteral("12-missing-clip.png"));
}

} // namespace

DemoTask finish(DemoRun& run)
{
    // A quit after "ok" must never cut an export short and leave a partial
    // movie behind a finished tour.
    const DemoTask settled = engineFree(run, QStringLiteral("the end of the tour"));
    co_await settled;
    // Failures reported by steps that carried on are checked only once the engine is free; the
    // first one names the error.
    if (!run.stepFailures().isEmpty())
        throw DemoError(QStringLiteral("a step reported a failure: ") + run.stepFailures().first());
}

} // namespace GuidedTour

namespace DemoDriver {

DemoTask tour(DemoRun& run)
{
    // Held by shared_ptr so adoptFiles fills this same record across its awaits. The later
    // stretches then take copies of the filled record.
    auto clips = std::make_shared<GuidedTour::TourClips>();
    co_await GuidedTour::adoptFiles(run, clips);
    co_await GuidedTour::windowsAndEdits(run, *clips);
    co_await GuidedTour::exportsAndProjects(run, *clips);
    co_await GuidedTour::longerSteps(run, *clips);
    co_await GuidedTour::missingMedia(run);
    co_await GuidedTour::finish(run);
}

} // namespace DemoDriver
