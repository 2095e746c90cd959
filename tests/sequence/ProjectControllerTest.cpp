/*
 * Tests a project controller that keeps a timeline model in step with project files under a root
 * folder's Projects subfolder. Each test builds a controller over a temporary root and a
 * TimelineModel, then edits through the timeline or the controller's setters. It checks what the
 * store holds on disk, how often projectsChanged fires, or what a second controller over the same
 * root opens. Timeline edits are saved after a second with no further edit, and saveNow writes at
 * once as quitting does. A helper makes the Projects folder refuse new files, to test failed
 * writes and what happens once writing works again.
 */
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The default argument is evaluated at each call, so every piece made without a source gets a
// fresh one. Each piece runs from 0 to 2 with its own id.
TimelineClip piece(const QUuid& source = QUuid::createUuid())
{
    return TimelineClip{QUuid::createUuid(), source, 0, 2};
}

QStringList names(const ProjectController& controller)
{
    QStringList result;
    // Names in the order projects() gives them; callers sort them when order is not under test.
    for (const ProjectDocument& d : controller.projects())
        result << d.name;
    return result;
}

int projectFiles(const QString& root)
{
    // One JSON file per written project, so this counts the projects on disk.
    return QDir(root + QStringLiteral("/Projects")).entryList({QStringLiteral("*.json")}, QDir::Files).size();
}

// The clips of the current project as its file holds them.
qsizetype writtenClips(const ProjectController& controller)
{
    // Loads from the store, so it shows the file, not the controller's copy in memory.
    return controller.store().load(controller.current().id).clips.size();
}

TEST(ProjectController, StartsWithAWrittenUntitledProjectAndSavesEditsAfterASecondOfQuiet)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
    EXPECT_EQ(names(controller), QStringList{QStringLiteral("Untitled Project")});
    // The first project has a file even before any edit.
    EXPECT_EQ(projectFiles(root.path()), 1) << "the first project has its file from the start";

    timeline.setClips({piece()});
    QTest::qWait(500);
    timeline.setClips(timeline.clips() + QList<TimelineClip>{piece()});
    // The first edit is 1200 ms old, but the second is only 700 ms old. Nothing is written,
    // because each edit restarts the wait.
    QTest::qWait(700);
    EXPECT_EQ(writtenClips(controller), 0) << "the save waits for a second of quiet";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return writtenClips(controller) == 2; }, 3000));
    EXPECT_EQ(controller.current().clips, timeline.clips());
    EXPECT_EQ(projectFiles(root.path()), 1);

    TimelineModel reopened;
    ProjectController again(root.path(), &reopened);
    // A second controller over the same root opens the saved project with its two clips, and
    // starts with no undo history.
    EXPECT_EQ(again.current().id, controller.current().id);
    EXPECT_EQ(reopened.clips().size(), 2);
    EXPECT_FALSE(reopened.canUndo());
}

TEST(ProjectController, SettingsAreWrittenOnceAfterTheLastChange)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    int writes = 0;
    QObject::connect(&controller, &ProjectController::projectsChanged, [&writes] { ++writes; });
    const QDateTime before = controller.current().modifiedAt;
    // Setting captions off again, the same value they already have, leaves modifiedAt and the
    // pending write untouched.
    controller.setCaptionsOn(false);
    EXPECT_EQ(controller.current().modifiedAt, before) << "an equal value changes nothing";
    controller.setCaptionsOn(true);
    QTest::qWait(200);
    // The headline comes 200 ms after the caption change, and twice with the same text. The test
    // expects all of it to go out in one write.
    controller.setHeadline(Headline(QStringLiteral("Title")));
    controller.setHeadline(Headline(QStringLiteral("Title")));
    EXPECT_TRUE(controller.current().captionsOn);
    EXPECT_EQ(writes, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return writes == 1; }, 2000));
    // Half a second more brings no second write: the equal headline scheduled nothing new.
    QTest::qWait(500);
    EXPECT_EQ(writes, 1);
    const ProjectDocument written = controller.store().load(controller.current().id);
    EXPECT_TRUE(written.captionsOn);
    EXPECT_EQ(written.headline.text, QStringLiteral("Title"));
}

TEST(ProjectController, NewProjectsTakeTheFirstFreeNameAndTheFirstOneOpensAgain)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    const QUuid first = controller.current().id;
    controller.newProject();
    // The plain name is taken, so the new project gets the lowest free number, 2.
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project 2"));
    QStringList listed = names(controller);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Untitled Project"), QStringLiteral("Untitled Project 2")}))
        << "the untouched first project stays listed";
    // Switching back to the untouched first project works: it has a file.
    controller.open(first);
    EXPECT_EQ(controller.current().id, first);

    controller.newProject();
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project 3"));
    // Names are trimmed, and a name that is only whitespace is ignored, leaving the old one.
    controller.rename(controller.current().id, QStringLiteral("  Holiday  "));
    EXPECT_EQ(controller.current().name, QStringLiteral("Holiday"));
    controller.rename(controller.current().id, QStringLiteral(" \n "));
    EXPECT_EQ(controller.current().name, QStringLiteral("Holiday"));
    controller.newProject();
    // Renaming "Untitled Project 3" to Holiday freed that name, so the next project takes it
    // again.
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project 3"));
    // Once no project bears the plain name, it is free again.
    controller.remove(first);
    controller.newProject();
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
}

TEST(ProjectController, OpenDeleteAndCountUse)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    const QUuid source = QUuid::createUuid();
    timeline.setClips({piece(source), piece(source)});
    controller.saveNow();
    const QUuid first = controller.current().id;
    controller.newProject();
    EXPECT_TRUE(timeline.clips().isEmpty());
    timeline.setClips({piece(source)});
    // The first project has two pieces of this source and the current one has one. projectsUsing
    // saves the current one before counting, so the unsaved edit makes it 2 projects, not 1.
    EXPECT_EQ(controller.projectsUsing(source), 2) << "the count saves the current project first";
    EXPECT_EQ(controller.projectsUsing(QUuid::createUuid()), 0);

    const QUuid second = controller.current().id;
    controller.open(first);
    EXPECT_EQ(controller.current().id, first);
    EXPECT_EQ(timeline.clips().size(), 2);
    // An unknown id cannot be loaded, so the current project and timeline stay as they were.
    controller.open(QUuid::createUuid());
    EXPECT_EQ(controller.current().id, first) << "an unreadable project changes nothing";

    // Removing the open project opens another one and loads its timeline.
    controller.remove(first);
    EXPECT_EQ(controller.current().id, second);
    EXPECT_EQ(timeline.clips().size(), 1);
    // Removing the last project leaves a fresh, written "Untitled Project" so that one always
    // exists.
    controller.remove(second);
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
    EXPECT_TRUE(timeline.clips().isEmpty());
    // The fresh project that replaces the last one is written at once too.
    EXPECT_EQ(projectFiles(root.path()), 1);
    EXPECT_EQ(names(controller), QStringList{QStringLiteral("Untitled Project")});
    EXPECT_EQ(controller.store().load(controller.current().id).name, QStringLiteral("Untitled Project"));
}

// Makes a folder refuse new files for this process, root included (root
// ignores permissions but not the immutable flag); false where neither can
// be done.
bool makeReadOnly(const QString& folder, bool readOnly)
{
    // Read-only keeps read and search rights for owner and group but drops the owner's write
    // right; other users get no rights either way.
    QFile::setPermissions(folder, readOnly ? QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QProcess chattr;
    // Whether chattr runs or succeeds is not checked; the probe below decides the result.
    chattr.start(QStringLiteral("chattr"), {readOnly ? QStringLiteral("+i") : QStringLiteral("-i"), folder});
    chattr.waitForFinished();
    QFile probe(folder + QStringLiteral("/probe"));
    // Tries to create a file: only a real write shows whether the folder accepts new files.
    const bool writable = probe.open(QIODevice::WriteOnly);
    if (writable)
        probe.remove();
    // True when the folder ended up as asked: not writable when readOnly, writable otherwise.
    return writable != readOnly;
}

// Gives the folder back its writes however the test ends.
struct WritableAtTheEnd {
    QString folder;
    // Runs on every exit from the test, GTEST_SKIP and failed ASSERTs included, so the temporary
    // folder can be deleted.
    ~WritableAtTheEnd() { makeReadOnly(folder, false); }
};

TEST(ProjectController, ThreeEditsHalfASecondApartAreWrittenOnce)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    int writes = 0;
    QObject::connect(&controller, &ProjectController::projectsChanged, [&writes] { ++writes; });
    QElapsedTimer clock;
    clock.start();
    // Edits at about 0, 500 and 1000 ms: each one comes before the previous wait is up.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::qWait(500);
        timeline.setClips(timeline.clips() + QList<TimelineClip>{piece()});
    }
    const qint64 lastEdit = clock.elapsed();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return writtenClips(controller) == 3; }, 3000));
    // The single write comes at least 900 ms after the last edit, so it waited from that edit, not
    // from the first.
    EXPECT_GE(clock.elapsed() - lastEdit, 900) << "written a second after the last edit";
    // Waits long enough for a second write to show if there were one.
    QTest::qWait(1300);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(controller.store().load(controller.current().id).clips, timeline.clips());
}

TEST(ProjectController, ANewerProjectFileIsSkippedAndNeverOverwritten)
{
    QTemporaryDir root;
    const ProjectStore store(root.filePath(QStringLiteral("Projects")));
    ProjectDocument newer = ProjectDocument::make(QUuid::createUuid(), QStringLiteral("From the future"), {piece()},
                                                  CanvasShape::portrait, false, CaptionStyle(), QDateTime::currentDateTimeUtc());
    // A version above what the controller reads, so the controller must leave the file alone.
    newer.version = 2;
    store.save(newer);
    QFile file(store.filePath(newer.id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's exact bytes, to prove later that nothing rewrote it.
    const QByteArray bytes = file.readAll();
    file.close();

    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    // The unreadable project is skipped, so the controller starts a fresh project of its own.
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
    EXPECT_NE(controller.current().id, newer.id);
    EXPECT_TRUE(timeline.clips().isEmpty());
    // Renaming and opening the skipped project both leave it and the current project as they were.
    controller.rename(newer.id, QStringLiteral("Mine now"));
    controller.open(newer.id);
    EXPECT_NE(controller.current().id, newer.id);
    timeline.setClips({piece(newer.clips.first().sourceID)});
    // The newer file also uses this source, but only the current, readable project is counted.
    EXPECT_EQ(controller.projectsUsing(newer.clips.first().sourceID), 1) << "only the readable project counts";
    controller.newProject();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After renames, opens, a new project and saves, the file is byte for byte the same, and it is
    // never listed.
    EXPECT_EQ(file.readAll(), bytes);
    for (const ProjectDocument& d : controller.projects())
        EXPECT_NE(d.id, newer.id);
}

TEST(ProjectController, AnEditSurvivesQuittingRightAfterIt)
{
    QTemporaryDir root;
    QList<TimelineClip> edited;
    {
        TimelineModel timeline;
        ProjectController controller(root.path(), &timeline);
        controller.setCanvas(CanvasShape::square);
        timeline.setClips({piece(), piece()});
        edited = timeline.clips();
        // What quitting does, before either delay has passed.
        controller.saveNow();
    }
    TimelineModel timeline;
    ProjectController reopened(root.path(), &timeline);
    // saveNow wrote both the clips and the canvas setting, so the reopened project has them.
    EXPECT_EQ(timeline.clips(), edited);
    EXPECT_EQ(reopened.current().canvas, CanvasShape::square);
}

TEST(ProjectController, AFailedWriteStaysUnsavedUntilAWriteSucceeds)
{
    QTemporaryDir root;
    const QString projects = root.filePath(QStringLiteral("Projects"));
    // Made ahead of time so its permissions can be changed below.
    ASSERT_TRUE(QDir().mkpath(projects));
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    timeline.setClips({piece()});
    controller.saveNow();
    ASSERT_FALSE(controller.hasUnsavedChanges());
    const QUuid id = controller.current().id;

    // Declared before the skip so the folder is writable again even if the test is skipped.
    const WritableAtTheEnd restore{projects};
    if (!makeReadOnly(projects, true))
        GTEST_SKIP() << "this machine cannot make a folder read-only";
    timeline.setClips(timeline.clips() + QList<TimelineClip>{piece()});
    controller.saveNow();
    // The write failed, so the project stays marked unsaved.
    EXPECT_TRUE(controller.hasUnsavedChanges());
    EXPECT_EQ(controller.current().clips.size(), 2) << "the change stays in memory";
    EXPECT_EQ(controller.store().load(id).clips.size(), 1) << "the old file is untouched";
    controller.saveNow();
    EXPECT_TRUE(controller.hasUnsavedChanges()) << "still failing";

    ASSERT_TRUE(makeReadOnly(projects, false));
    // Quitting now writes the change although the timeline did not change again.
    controller.saveNow();
    EXPECT_FALSE(controller.hasUnsavedChanges());
    EXPECT_EQ(controller.store().load(id).clips.size(), 2);

    // A setting change after a failure carries the missed timeline edit too.
    ASSERT_TRUE(makeReadOnly(projects, true));
    timeline.setClips(timeline.clips() + QList<TimelineClip>{piece()});
    controller.saveNow();
    ASSERT_TRUE(controller.hasUnsavedChanges());
    ASSERT_TRUE(makeReadOnly(projects, false));
    // Only a setting changes here. The pending write still carries the timeline edit the failed
    // save missed, so the file gets three clips along with captionsOn.
    controller.setCaptionsOn(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !controller.hasUnsavedChanges(); }, 2000));
    const ProjectDocument written = controller.store().load(id);
    EXPECT_EQ(written.clips.size(), 3);
    EXPECT_TRUE(written.captionsOn);
}

TEST(ProjectController, AppendingAPieceSetsUpAnEmptyProjectAndUndoesInOneStep)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.duration = 4;
    CaptionStyle style;
    style.look = CaptionStyle::Look::boxed;

    // Out-of-range points are clamped to the clip: −2 becomes 0 and 99 becomes its 4-second
    // duration. Appending to an empty project takes the canvas, caption style and headline given,
    // and turns captions on.
    const QUuid first = controller.appendPiece(clip, -2, 99, Reframe{}.on(CanvasShape::portrait), style,
                                               Headline(QStringLiteral("Look")));
    ASSERT_EQ(timeline.clips().size(), 1);
    EXPECT_EQ(timeline.clips()[0].id, first);
    EXPECT_EQ(timeline.clips()[0].sourceID, clip.id);
    EXPECT_EQ(timeline.clips()[0].inPoint, 0);
    EXPECT_EQ(timeline.clips()[0].outPoint, 4);
    EXPECT_EQ(controller.current().canvas, CanvasShape::portrait);
    EXPECT_TRUE(controller.current().captionsOn);
    EXPECT_EQ(controller.current().captionStyle, style);
    EXPECT_EQ(controller.current().headline.text, QStringLiteral("Look"));

    // A sequence with pieces keeps its settings; an original canvas is no framing.
    QTest::qWait(700);
    controller.appendPiece(clip, 1, 2, Reframe{}.on(CanvasShape::square), std::nullopt, std::nullopt);
    controller.appendPiece(clip, std::nullopt, std::nullopt, Reframe{}, std::nullopt, std::nullopt);
    ASSERT_EQ(timeline.clips().size(), 3);
    // The project already has pieces, so a different canvas stays with the piece and the project
    // keeps portrait.
    EXPECT_EQ(controller.current().canvas, CanvasShape::portrait);
    EXPECT_EQ(timeline.clips()[1].reframe->canvas, CanvasShape::square);
    // A default Reframe is the original canvas, which is stored as no reframe at all.
    EXPECT_FALSE(timeline.clips()[2].reframe);

    timeline.undo();
    // The two back-to-back appends undo together, and the first append undoes alone.
    EXPECT_EQ(timeline.clips().size(), 1) << "the two quick appends are one step";
    timeline.undo();
    EXPECT_TRUE(timeline.clips().isEmpty());
    EXPECT_FALSE(timeline.canUndo());
}

} // namespace
