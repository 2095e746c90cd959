/*
 * Carries out the tour's export and project steps in order. These are: a sequence export from the
 * editor watched to its end; a landed cut with undo, redo and a new project; a switch between the
 * two projects; a pinned clip; and branded exports. engineFree is the shared wait that keeps a
 * second export from starting while the engine is busy, and the tour's end uses it as well. The
 * two project ids pass between the project steps through one shared pair. Pictures are taken with
 * run.shot, and what each step saw is logged through say.
 */
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "demo/DemoExport.h"
#include "demo/GuidedTourParts.h"
#include "demo/WindowSettle.h"
#include "core/downloads/DownloadError.h"
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "editor/ExportSheet.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "export/ExportJob.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"
#include "demo/DemoMode.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTemporaryDir>
#include <QUrl>

namespace GuidedTour {

namespace {

// How often and how long the tour looks at an export that runs on its own.
constexpr double pollSeconds = WindowSettle::lookSeconds;
// Five minutes; both the editor export's watch and engineFree give up past this.
constexpr double exportLimitSeconds = 300;

QWidget* exportSheet(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    // Null without a coordinator, and run.shot is handed whatever this returns.
    return coordinator ? coordinator->automation().exportSheet() : nullptr;
}

// Step 10: the whole sequence exported from the editor, its sheet pictured
// while it runs and once it is done. The tour waits for the export to end,
// however long it takes within the limit: going on meanwhile would start
// another export on the engine and reset the phase under a running ffmpeg.
DemoTask editorExport(DemoRun& run)
{
    EditorModel* model = editorModel(run);
    if (!model)
        co_return;
    // The export is written straight into the demo folder under a fixed name, without a landing
    // step.
    const QString destination = QDir(run.folder()).filePath(QStringLiteral("7-export.mp4"));
    model->runExport(OutputFormat::mp4, destination);
    // A model with no export job after runExport counts as an export that did not start.
    if (!model->exportJob())
        throw DemoError(QStringLiteral("the sequence export did not start"));
    // The job handle is copied out here, so its state can still be read after the long wait,
    // whatever the model holds by then.
    const ExportEngine::Job job = model->exportJob()->job;
    co_await run.pause(0.15);
    // In hidden demo mode the sheet is made fully transparent, lets mouse events pass through, and
    // is still raised above the other windows.
    if (DemoMode::isHidden()) {
        if (QWidget* sheet = exportSheet(run)) {
            sheet->setWindowOpacity(0);
            sheet->setAttribute(Qt::WA_TransparentForMouseEvents);
            sheet->raise();
        }
    }
    co_await run.pause(0.25);
    run.shot(exportSheet(run), QStringLiteral("8-export-running.png"));

    {
        const std::function<QString()> exporting = [job] {
            // An empty text ends the wait; otherwise the text names what is still awaited.
            return job->isFinished() ? QString() : QStringLiteral("the export to end");
        };
        const DemoTask finished =
            WindowSettle::until(run, exporting, QStringLiteral("the sequence export"), exportLimitSeconds);
        co_await finished;
    }
    // A failed job surfaces as a process error carrying the job's own message. Any other end
    // except done counts as an export that left no file.
    if (job->state() == ExportJob::State::failed)
        throw DownloadError::processError(job->message());
    if (job->state() != ExportJob::State::done)
        throw DemoError(QStringLiteral("the sequence export ended without a file"));
    co_await WindowSettle::windows(run, QStringLiteral("the finished sequence export"), 0.5);
    run.shot(exportSheet(run), QStringLiteral("9-export-done.png"));
    // finishExport is called only on a model that still exists after the waits.
    if (EditorModel* current = editorModel(run))
        current->finishExport();
    say(QStringLiteral("export done: ") + destination);
}

// Step 11: a cut of the first clip as Quick Cut makes it, undo and redo of
// the sequence, and a new project.
DemoTask cutUndoAndNewProject(DemoRun& run, TourClips clips, std::shared_ptr<std::pair<QUuid, QUuid>> projects)
{
    AppCoordinator* coordinator = run.coordinator();
    // The cut runs from 2.0 s to 6.5 s of the first clip, a 4.5 s piece. DemoExport::land starts
    // it on the engine and brings the file in under the given name.
    const DemoExport::Start cutting = [first = clips.first](ExportEngine& engine) {
        return engine.start(ClipExportRequest{.source = first.exportSource(), .inPoint = 2.0, .outPoint = 6.5});
    };
    const DemoTask landing = DemoExport::land(run, cutting, QStringLiteral("10-quickcut-trim.mp4"));
    co_await landing;
    // The logged path is rebuilt from the same name that the land call was given.
    const QString landed = QDir(run.folder()).filePath(QStringLiteral("10-quickcut-trim.mp4"));
    say(QStringLiteral("trim done: ") + landed);

    TimelineModel* timeline = coordinator->timeline();
    // The count is logged before undo, after undo and after redo, so a run shows whether redo
    // restored the sequence.
    const qsizetype before = timeline->clips().size();
    timeline->undo();
    say(QStringLiteral("undo: %1 -> %2 clips").arg(before).arg(timeline->clips().size()));
    timeline->redo();
    say(QStringLiteral("after redo: %1 clips, canRedo=%2")
            .arg(timeline->clips().size())
            .arg(timeline->canRedo() ? QStringLiteral("true") : QStringLiteral("false")));

    // The first id is saved before newProject. The second is read afterward, as current() then
    // reports it, and step 12 uses both ids.
    projects->first = coordinator->projects()->current().id;
    coordinator->projects()->newProject();
    projects->second = coordinator->projects()->current().id;
    co_await WindowSettle::windows(run, QStringLiteral("the new project"), 1.5);
}

// Step 12: away to the new project and back, then the new one deleted.
DemoTask switchProjects(DemoRun& run, std::shared_ptr<std::pair<QUuid, QUuid>> projects)
{
    AppCoordinator* coordinator = run.coordinator();
    ProjectController* controller = coordinator->projects();
    TimelineModel* timeline = coordinator->timeline();
    run.shot(coordinator->editorWindow(), QStringLiteral("11-new-project.png"));
    say(QStringLiteral("new project: %1 projects, timeline %2 clips")
            .arg(controller->projects().size())
            .arg(timeline->clips().size()));
    // The first project is reopened by its saved id, so the new project is removed only when it is
    // no longer current.
    controller->open(projects->first);
    co_await WindowSettle::windows(run, QStringLiteral("the first project reopened"), 1.5);
    say(QStringLiteral("back to first project: timeline %1 clips").arg(timeline->clips().size()));
    controller->remove(projects->second);
}

// Step 13: the library's last clip pinned and added at both ends, then the
// two additions taken back by one undo (they follow each other closely).
DemoTask pinnedClip(DemoRun& run)
{
    AppCoordinator* coordinator = run.coordinator();
    ClipLibrary* library = coordinator->library();
    TimelineModel* timeline = coordinator->timeline();
    EditorModel* model = editorModel(run);
    if (library->clips().isEmpty() || !model)
        co_return;
    // The last clip in the library's list is the one pinned.
    const MediaClip pinned = library->clips().last();
    library->setPinned(pinned.id, true);
    const qsizetype before = timeline->clips().size();
    // The clip is added twice with different second arguments. The log then checks whether the
    // first and last pieces come from the pinned clip.
    model->addToTimeline(pinned, true);
    model->addToTimeline(pinned, std::optional<QUuid>());
    co_await WindowSettle::windows(run, QStringLiteral("the pinned clip added"), 1.5);
    const QList<TimelineClip>& pieces = timeline->clips();
    // Text for whether a piece comes from the pinned clip, compared by library id.
    const auto isPinned = [&pinned](const TimelineClip& piece) {
        return piece.sourceID == pinned.id ? QStringLiteral("true") : QStringLiteral("false");
    };
    // An empty sequence prints false for both ends rather than touching a missing piece.
    say(QStringLiteral("pinned “%1”: %2 -> %3 clips, first is pinned %4, last is pinned %5, pinned section %6")
            .arg(pinned.title, QString::number(before), QString::number(pieces.size()),
                 pieces.isEmpty() ? QStringLiteral("false") : isPinned(pieces.first()),
                 pieces.isEmpty() ? QStringLiteral("false") : isPinned(pieces.last()),
                 QString::number(library->pinnedClips().size())));
    if (EditorModel* current = editorModel(run))
        current->enterSequenceMode();
    co_await WindowSettle::windows(run, QStringLiteral("the sequence with the pinned clip"), 1.5);
    run.shot(coordinator->editorWindow(), QStringLiteral("11b-pinned.png"));
    // Only the timeline change is undone; the clip stays pinned in the library.
    timeline->undo();
    co_await WindowSettle::windows(run, QStringLiteral("the pinned clip's additions undone"), 0.8);
}

// The application's own icon as the logo, when it has one. The desktop
// gives the icon as a picture; the branding store takes a file.
void setApplicationLogo(BrandingStore* branding)
{
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        return;
    // The folder and the logo inside it are deleted when this function returns, so the store has
    // the file only while setLogo runs.
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("logo.png"));
    // The icon is rendered at 512 by 512 and saved as PNG. An invalid folder or a failed save
    // leaves the logo unchanged.
    if (!folder.isValid() || !icon.pixmap(QSize(512, 512)).save(file, "PNG"))
        return;
    branding->setLogo(QUrl::fromLocalFile(file));
}

// Step 14: the channel branding on the sequence's preview, on a sequence
// export and on a cut, then switched off again.
DemoTask branding(DemoRun& run, TourClips clips)
{
    AppCoordinator* coordinator = run.coordinator();
    BrandingStore* store = coordinator->branding();
    ExportEngine* exporter = coordinator->exporter();
    TimelineModel* timeline = coordinator->timeline();
    if (!editorModel(run))
        co_return;
    setApplicationLogo(store);
    // Each change reads the whole branding, edits one field and writes it back, so the four edits
    // below are four separate setBranding calls.
    const auto change = [store](const std::function<void(Branding&)>& edit) {
        Branding branding = store->branding();
        edit(branding);
        store->setBranding(branding);
    };
    change([](Branding& b) { b.text = QStringLiteral("@yourchannel"); });
    change([](Branding& b) { b.position = Branding::Position::bottomCenter; });
    change([](Branding& b) { b.finalSeconds = 4; });
    change([](Branding& b) { b.isEnabled = true; });

    if (EditorModel* model = editorModel(run))
        model->enterSequenceMode();
    co_await WindowSettle::windows(run, QStringLiteral("the branded sequence"), 1.5);
    const double total = SequenceEditing::totalDuration(timeline->clips());
    if (EditorModel* model = editorModel(run))
        model->scrubSequence(total - 1);
    co_await WindowSettle::windows(run, QStringLiteral("the branding's last second"), 1.5);
    run.shot(coordinator->editorWindow(), QStringLiteral("19-branding-preview.png"));

    // The sequence export is started directly on the engine, so the wait for a free engine comes
    // first.
    const DemoTask free = engineFree(run, QStringLiteral("the branded sequence export"));
    co_await free;
    SequenceExportRequest branded = timeline->exportRequest(
        *coordinator->library(), OutputFormat::mp4, QDir(run.folder()).filePath(QStringLiteral("19-branded.mp4")));
    // render() is called after the four settings, so the sequence export and the cut carry the
    // same branding.
    branded.branding = store->render();
    const ExportEngine::Job sequence = exporter->start(branded);
    // The sequence export is awaited to its result before the cut starts, so the two never run
    // together; the result's value is not inspected.
    co_await sequence->result();
    const DemoExport::Start cutting = [first = clips.first, brand = store->render()](ExportEngine& engine) {
        return engine.start(ClipExportRequest{
            .source = first.exportSource(), .inPoint = 2.0, .outPoint = 8.0, .precise = false, .branding = brand});
    };
    const DemoTask landing = DemoExport::land(run, cutting, QStringLiteral("20-branded-trim.mp4"));
    co_await landing;
    say(QStringLiteral("branding: sequence %1 s and a 6 s cut exported with “%2” and a logo")
            .arg(DemoText::seconds(total), store->branding().text));
    // Only the enabled flag is turned off; the text, position and final seconds stay in the store.
    change([](Branding& b) { b.isEnabled = false; });
}

} // namespace

DemoTask engineFree(DemoRun& run, QString waiting)
{
    ExportEngine* exporter = run.coordinator()->exporter();
    const auto busy = [exporter] { return exporter->isBusy(); };
    // waited grows by pollSeconds on each turn, and the limit is checked before each pause, so a
    // busy engine fails on the first check at or past 300 s. A free engine returns at once without
    // pausing.
    for (double waited = 0; busy(); waited += pollSeconds) {
        if (waited >= exportLimitSeconds)
            throw DemoError(QStringLiteral("an export was still running after %1 s at %2")
                                .arg(exportLimitSeconds)
                                .arg(waiting));
        co_await run.pause(pollSeconds);
    }
}

DemoTask exportsAndProjects(DemoRun& run, TourClips clips)
{
    // The shared pair carries the project ids from step 11 to step 12.
    auto projects = std::make_shared<std::pair<QUuid, QUuid>>();
    co_await editorExport(run);
    co_await cutUndoAndNewProject(run, clips, projects);
    co_await switchProjects(run, projects);
    // The pinned clip and the branding both need an open editor; without one, this stretch ends
    // after the project steps.
    if (!editor(run))
        co_return;
    co_await pinnedClip(run);
    co_await branding(run, clips);
}

} // namespace GuidedTour
