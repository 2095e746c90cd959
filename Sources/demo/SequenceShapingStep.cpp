/*
 * Builds a three-piece vertical sequence in a new project, then checks its captions, framing,
 * undo, still frames, export and per-project settings. Clips are chosen by title; the talk clip
 * enters through addToEditor, and the stream and optional phone pieces are appended straight onto
 * the timeline. The step sets a headline, enters sequence mode, waits for caption listening and
 * takes screenshots. It changes one piece's face share and undoes it, writes stills, and exports
 * under time limits. Finally it switches between the first and the new project and logs what each
 * kept. The editor model is held through a QPointer and checked again after waits that may outlast
 * it.
 */
#include "demo/SequenceShapingStep.h"

#include "captions/SequenceCaptions.h"
#include "core/common/AtomicFile.h"
#include "demo/DemoError.h"
#include "demo/DemoFraming.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "demo/SequenceStill.h"
#include "demo/WindowSettle.h"
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "core/log/DebugLog.h"
#include "reframe/ReframePreview.h"
#include "sequence/ProjectController.h"
#include "core/reframe/CropMath.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace DemoDriver {

namespace {

const QString headlineText = QStringLiteral("Three clips, one short");
const QString movieName = QStringLiteral("34-sequence-vertical.mp4");
constexpr double scrubTime = 2.9;
// Still times at or past the sequence's duration are skipped, not failed.
constexpr double stillTimes[] = {2.9, 11.0, 14.0};
// Listening to the three pieces on a slow, busy machine.
constexpr double listenLimit = 120;
// An export of a short vertical sequence takes well under a minute here; a
// slow machine gets ten before the step gives up on it.
constexpr double exportLimit = 600;
// Polling shares WindowSettle's look interval.
constexpr double pollPause = WindowSettle::lookSeconds;

// The first clip whose title contains the text, matched case-sensitively. Nothing matches in an
// empty list.
std::optional<MediaClip> firstTitled(const QList<MediaClip>& clips, const QString& text)
{
    for (const MediaClip& clip : clips)
        if (clip.title.contains(text))
            return clip;
    return std::nullopt;
}

// Only the first piece is inspected. An empty list, or a first piece without a reframe, gives the
// caller's fallback text.
QString styleOf(const QList<TimelineClip>& clips, const QString& none)
{
    if (clips.isEmpty() || !clips.first().reframe)
        return none;
    return ReframeStyles::rawValue(clips.first().reframe->style);
}

// Idle breaks out to the shared return after the switch.
QString phaseText(const ExportPhase& phase)
{
    switch (phase.kind()) {
    case ExportPhase::Kind::preparing:
        return QStringLiteral("preparing");
    case ExportPhase::Kind::running:
        return QStringLiteral("running(progress: %1)").arg(phase.progress());
    case ExportPhase::Kind::done:
        return QStringLiteral("done(%1)").arg(QUrl::fromLocalFile(phase.destination()).toString());
    case ExportPhase::Kind::failed:
        return QStringLiteral("failed(\"%1\")").arg(phase.message());
    case ExportPhase::Kind::idle:
        break;
    }
    return QStringLiteral("idle");
}

// Busy while the captions are working or any timeline piece still needs captions.
bool busy(SequenceCaptions* captions, TimelineModel* timeline)
{
    return captions->activity().isWorking() || !captions->needs(timeline->clips()).isEmpty();
}

// The frame as PNG in the demo folder; false when it could not be written.
bool writeStill(const QImage& image, const QString& path)
{
    // The PNG is encoded in memory first, so AtomicFile writes the whole file in one go. An
    // encoding failure returns false without a log line.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    try {
        AtomicFile::write(path, png);
        return true;
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("[demo] could not write ") + QFileInfo(path).fileName() + QStringLiteral(": ")
                 + error.errorDescription());
        return false;
    }
}

} // namespace

DemoTask shapeSequence(DemoRun& run, QList<MediaClip> clips)
{
    AppCoordinator* coordinator = run.coordinator();
    const std::optional<MediaClip> stream = firstTitled(clips, QStringLiteral("Stream"));
    const std::optional<MediaClip> talk = firstTitled(clips, QStringLiteral("Talk Clip"));
    const std::optional<MediaClip> phone = firstTitled(clips, QStringLiteral("Phone"));
    // The phone clip is optional. The stream clip needs a natural size, because its width and
    // height shape the talk clip's framing.
    if (!coordinator || !stream || !talk || !stream->naturalSize)
        co_return;
    TimelineModel* timeline = coordinator->timeline();
    ProjectController* projects = coordinator->projects();
    ExportEngine* exporter = coordinator->exporter();
    ClipLibrary* library = coordinator->library();
    const QDir folder(run.folder());

    // Remembered so the step can come back to this project at the end.
    const QUuid firstProject = projects->current().id;
    coordinator->showEditor();
    projects->newProject();
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the new project"), 0.5);

    EditorWindowController* editor = coordinator->automation().editor();
    if (!editor || !editor->model())
        co_return;
    const QPointer<EditorModel> model = editor->model();
    const auto editorWindow = [coordinator] { return coordinator->editorWindow(); };

    const double width = stream->naturalSize->width();
    const double height = stream->naturalSize->height();
    // Piece 1 goes in the way Quick Cut hands a clip over, so the empty
    // project takes the vertical canvas and the captions from it.
    coordinator->addToEditor(*talk, 0.0, 9.5, DemoFraming::cornerSplit(width, height), CaptionStyle(), std::nullopt);
    debugLog(QStringLiteral("[demo] sequence shape: project canvas %1, captions on %2, clip framed %3")
                 .arg(CanvasShapes::rawValue(projects->current().canvas), DemoText::flag(projects->current().captionsOn),
                      styleOf(timeline->clips(), QStringLiteral("no"))));

    // Copies the pieces, appends one, sets the whole list back and selects the new piece.
    const auto append = [timeline](const TimelineClip& piece) {
        QList<TimelineClip> pieces = timeline->clips();
        pieces.append(piece);
        timeline->setClips(pieces);
        timeline->setSelectedID(piece.id);
    };
    // std::min keeps the value within the stream's duration, so a shorter stream is never asked
    // for more than it has.
    append(TimelineClip{QUuid::createUuid(), stream->id, 2.0, std::min(stream->duration, 5.0), DemoFraming::blurred()});
    if (phone) {
        append(TimelineClip{QUuid::createUuid(), phone->id, 0.0, std::min(phone->duration, 3.0), std::nullopt});
        const QSizeF size = phone->naturalSize.value_or(QSizeF());
        debugLog(QStringLiteral("[demo] sequence shape: phone clip is %1x%2")
                     .arg(CropMath::wholeSide(size.width()))
                     .arg(CropMath::wholeSide(size.height())));
    }
    // This headline is compared later against the first project's headline after the projects are
    // switched.
    projects->setHeadline(Headline(headlineText));
    model->enterSequenceMode();

    // The editor listens to the pieces by itself; the pictures wait for it
    // (and for the sequence it rebuilds) within the limit.
    {
        // A closed model counts as done, so the wait ends and the null check after the next wait
        // reports it.
        const std::function<QString()> listening = [model, timeline] {
            return model && busy(model->captions(), timeline) ? QStringLiteral("the pieces to be heard") : QString();
        };
        const DemoTask heard = WindowSettle::until(run, listening, QStringLiteral("sequence shape"), listenLimit);
        co_await heard;
    }
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the vertical sequence"), 2.0);
    if (!model)
        throw DemoError(QStringLiteral("sequence shape: the clip editor closed"));

    // 2.9 s, the same time as the first still.
    model->scrubSequence(scrubTime);
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the scrub"), 1.0);
    run.shot(editorWindow(), QStringLiteral("31-editor-vertical.png"));
    {
        const std::optional<QSize> output = model->outputSize();
        const std::optional<PlatformFit::Verdict> fit = model->fit();
        const QList<CaptionCue> cues = model->captionCues();
        debugLog(QStringLiteral("[demo] sequence shape: output %1x%2, fit “%3”, %4 cues, needs %5, last cue ends %6 of %7")
                     .arg(QString::number(output ? output->width() : 0), QString::number(output ? output->height() : 0),
                          fit ? fit->message : QStringLiteral("none"), QString::number(cues.size()),
                          QString::number(model->captions()->needs(timeline->clips()).size()),
                          cues.isEmpty() ? QStringLiteral("none") : DemoText::seconds(cues.last().end),
                          DemoText::seconds(SequenceEditing::totalDuration(timeline->clips()))));
    }

    // Selects the first piece, or nothing when the timeline is empty.
    timeline->setSelectedID(timeline->clips().isEmpty() ? std::nullopt
                                                        : std::optional<QUuid>(timeline->clips().first().id));
    model->syncMode();
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the first piece's framing"), 2.0);
    if (!model)
        throw DemoError(QStringLiteral("sequence shape: the clip editor closed"));
    run.shot(editorWindow(), QStringLiteral("32-editor-framing.png"));
    {
        const std::optional<LayoutPlan> plan = model->selectedPlan();
        const QSize size = model->preview()->outputSize();
        debugLog(QStringLiteral("[demo] sequence shape: framing plan %1 panels, preview ready %2 at %3")
                     .arg(DemoText::optional(plan ? std::optional<int>(int(plan->panels.size())) : std::nullopt),
                          DemoText::flag(model->preview()->isReady()), DemoText::size(QSizeF(size))));
    }

    if (const std::optional<TimelineClip> selected = model->selectedClip()) {
        // Sets the selected piece's face share to 0.5. The log below shows the value and whether
        // undo is possible, and the undo after it reverts the change.
        Reframe framing = model->framing(*selected);
        framing.faceFraction = 0.5;
        model->setFraming(framing);
    }
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the face share changed"), 0.5);
    {
        const QList<TimelineClip>& pieces = timeline->clips();
        const bool framed = !pieces.isEmpty() && pieces.first().reframe;
        debugLog(QStringLiteral("[demo] sequence shape: face share now %1, can undo %2")
                     .arg(framed ? DemoText::seconds(pieces.first().reframe->faceFraction) : QStringLiteral("none"),
                          DemoText::flag(timeline->canUndo())));
    }
    // Sequence mode is entered again after the single-piece framing view. The model may be gone by
    // now, so it is checked first.
    timeline->undo();
    if (model)
        model->enterSequenceMode();
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the change undone"), 2.0);

    // Built from the library and the current project's canvas. Without an item no stills are
    // written, and the step goes on.
    const std::optional<SequencePlayerItem> item =
        co_await timeline->makePlayerItem(*library, projects->current().canvas);
    if (item) {
        for (int i = 0; i < int(std::size(stillTimes)); ++i) {
            const double time = stillTimes[i];
            // A time past the end of a short sequence has no frame to show.
            if (time >= item->duration)
                continue;
            // A missing frame and a failed write both end the step.
            const std::optional<QImage> still = co_await SequenceStill::frame(*item, time);
            const QString name = QStringLiteral("33-sequence-preview-%1.png").arg(i);
            if (!still || !writeStill(*still, folder.filePath(name)))
                throw DemoError(QStringLiteral("sequence shape: no still frame at %1 s").arg(DemoText::seconds(time)));
        }
    }

    // One export at a time on the engine: one still running is waited for,
    // never overrun.
    for (double waited = 0; exporter->isBusy(); waited += pollPause) {
        // waited grows by one pollPause per turn, so the limit counts poll turns rather than wall
        // time.
        if (waited >= exportLimit)
            throw DemoError(QStringLiteral("sequence shape: another export was still running"));
        co_await run.pause(pollPause);
    }
    if (!model)
        throw DemoError(QStringLiteral("sequence shape: the clip editor closed"));
    // The export job is read right after starting, and a missing job means it never began.
    const QFuture<void> exported = model->runExport(OutputFormat::mp4, folder.filePath(movieName));
    if (!model->exportJob())
        throw DemoError(QStringLiteral("sequence shape: the export did not start"));
    // The job is kept apart from the model, so its phase can still be read for the log if the
    // model goes away.
    const ExportEngine::Job job = model->exportJob()->job;
    for (double waited = 0; !exported.isFinished(); waited += pollPause) {
        if (waited >= exportLimit) {
            debugLog(QStringLiteral("[demo] sequence shape: export ") + phaseText(job->phase()));
            if (model)
                model->cancelExport();
            // The cancel ends ffmpeg; its end is awaited so nothing writes on.
            for (double stopping = 0; !exported.isFinished() && stopping < 30; stopping += pollPause)
                co_await run.pause(pollPause);
            // Thrown whether or not the cancel finished within its 30 s.
            throw DemoError(QStringLiteral("sequence shape: the export did not finish in %1 s").arg(exportLimit));
        }
        co_await run.pause(pollPause);
    }
    const ExportPhase phase = job->phase();
    if (phase.kind() == ExportPhase::Kind::failed)
        run.stepFailed(QStringLiteral("sequence shape: export FAILED ") + phase.message().right(300));
    debugLog(QStringLiteral("[demo] sequence shape: export ") + phaseText(phase));
    // Any phase other than done, including one still running, is released through finishExport and
    // then thrown.
    if (phase.kind() != ExportPhase::Kind::done) {
        if (model)
            model->finishExport();
        throw DemoError(QStringLiteral("sequence shape: export ")
                        + (phase.kind() == ExportPhase::Kind::failed ? QStringLiteral("failed: ") + phase.message().right(300)
                                                                     : QStringLiteral("ended without a file")));
    }
    if (model)
        model->finishExport();

    // Captured before switching away, so the step can return to this project.
    const QUuid newProject = projects->current().id;
    projects->open(firstProject);
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the first project"), 1.0);
    // Copied, because current() changes on the next open.
    const ProjectDocument first = projects->current();
    projects->open(newProject);
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: the vertical project reopened"), 1.0);
    {
        const ProjectDocument& reopened = projects->current();
        debugLog(QStringLiteral("[demo] sequence shape: headline kept “%1”, first project headline “%2”")
                     .arg(reopened.headline.text, first.headline.text));
        debugLog(QStringLiteral("[demo] sequence shape: first project %1/captions %2; reopened %3/captions %4/%5 clips/framing %6")
                     .arg(CanvasShapes::rawValue(first.canvas), DemoText::flag(first.captionsOn),
                          CanvasShapes::rawValue(reopened.canvas), DemoText::flag(reopened.captionsOn))
                     .arg(reopened.clips.size())
                     .arg(styleOf(reopened.clips, QStringLiteral("none"))));
    }
    // Leaves the app on the project it had at the start.
    projects->open(firstProject);
    co_await WindowSettle::windows(run, QStringLiteral("sequence shape: back to the first project"), 1.0);
}

} // namespace DemoDriver
