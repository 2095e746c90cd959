/*
 * Tests the editor model's timeline commands: splitting, setting in and out points, trimming,
 * moving, removing, adding and dropping pieces. The commands run on a timeline of clips adopted
 * into the library. A table of rows drives the first test. Each row resets the timeline to the
 * same two pieces, enters sequence mode and waits until the player holds a clean sequence, then
 * runs its setup, its command and its check. After each row the timeline must stay consistent, and
 * when the command changed the piece list, one undo must restore the list exactly. Later tests
 * cover refused drop texts, vertical reframing, platform fit, a face search racing a selection
 * change, and caption listening with word fixing.
 */
#include "EditorFixture.h"

#include "captions/CaptionController.h"
#include "captions/SequenceCaptions.h"
#include "editor/TimelineDragPayload.h"
#include "core/sequence/SequenceEditing.h"
#include "kit/ToastCenter.h"

#include "ReframeMedia.h"
#include "TimelineCheck.h"

#include <QDir>
#include <QSignalSpy>

#include <functional>
#include <string>

using TestSupport::waitUntil;
using TimelineCheck::expectConsistent;

namespace {

// The fixture swaps the timeline's clock for a counter the test controls, so each command can be
// given its own moment.
class EditorCommandsTest : public EditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first, because timeline() and the model used below come from it.
        EditorFixture::SetUp();
        // Each command is its own undo step: the clock moves a second between them.
        timeline().setClock([this] { return now; });
    }

    // The timeline clock reads this on every call. Rows add 1000 before each command. The
    // out-point row adds another 1000 after its own update, so that update and the command stay
    // separate steps.
    qint64 now = 1'000'000;
};

TEST_F(EditorCommandsTest, CommandsFollowTheirRulesAndUndoCleanly)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4), QStringLiteral("Four"));
    const MediaClip longVideo = adopt(TestSupport::videoWithSound(12), QStringLiteral("Twelve"));
    const MediaClip removed = adopt(TestSupport::audioOnly(2), QStringLiteral("Gone"));
    app->library()->remove(removed.id);

    // Piece a covers the whole 4 s video. Piece b covers the first 10 s of the 12 s one, leaving 2
    // s of source past its out point for the end-trim row.
    const TimelineClip a = piece(video, 0, 4);
    const TimelineClip b = piece(longVideo, 0, 10);
    model->start();
    // The spy is never cleared, so the split rows check a running total: 1 after the first
    // refusal, 2 after the second, and still 2 after the split that succeeds.
    QSignalSpy refusals(model.get(), &EditorModel::splitRefused);

    // The sequence playhead in either mode: an exact seek of the player.
    const auto playerAt = [this](double seconds) { player.seek(seconds); };
    // Selecting a piece must put the model in clip mode once events settle. A failed assertion
    // here marks the test failed and returns only from this lambda.
    const auto select = [this](const QUuid& id) {
        timeline().setSelectedID(id);
        settle();
        ASSERT_EQ(model->mode(), EditorModel::ViewMode::clip);
    };
    // Reads the current list on each call, so checks see the pieces after the command, not a copy
    // taken earlier.
    const auto clip = [this](qsizetype index) { return timeline().clips().at(index); };

    // Each row gives a name for messages, a setup run after the reset, the command, its check, and
    // whether the piece list must change. With a at 0–4 s and b at 4–14 s of the sequence, a
    // playhead at 4 sits on the border, 3.95 is 0.05 s inside a's end, and 1.5 falls well inside
    // a.
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> command;
        std::function<void()> check;
        bool changes;
    } rows[] = {
        {"split on a border beeps", [&] { playerAt(4); }, [&] { model->splitAtPlayhead(); },
         [&] { EXPECT_EQ(refusals.size(), 1); }, false},
        {"split 0.05 s from an edge beeps", [&] { playerAt(3.95); }, [&] { model->splitAtPlayhead(); },
         [&] { EXPECT_EQ(refusals.size(), 2); }, false},
        {"split inside a piece", [&] { playerAt(1.5); }, [&] { model->splitAtPlayhead(); },
         [&] {
             // Splitting a at 1.5 gives three pieces: the left one ends at 1.5 and the right one
             // starts there.
             ASSERT_EQ(timeline().clips().size(), 3);
             EXPECT_DOUBLE_EQ(clip(0).outPoint, 1.5);
             EXPECT_DOUBLE_EQ(clip(1).inPoint, 1.5);
             EXPECT_EQ(refusals.size(), 2);
         },
         true},
        {"split in clip mode selects and loads the right piece",
         [&] {
             // In clip mode the split turns b into clips 1 and 2. The check expects the right
             // half, index 2, to be selected with an in point of 6 and the player still at 6.
             select(b.id);
             playerAt(6);
         },
         [&] {
             model->splitAtPlayhead();
             settle();
         },
         [&] {
             ASSERT_EQ(timeline().clips().size(), 3);
             EXPECT_EQ(timeline().selectedID(), clip(2).id);
             EXPECT_EQ(model->mode(), EditorModel::ViewMode::clip);
             EXPECT_DOUBLE_EQ(clip(2).inPoint, 6);
             EXPECT_DOUBLE_EQ(player.currentTime(), 6) << "the same frame stays in view";
         },
         true},
        {"in point kept 0.1 s before the out point",
         [&] {
             // b spans 0–10 of its source. An in point at 9.95 would leave 0.05 s, so it is held
             // at 9.9, 0.1 s before the out point of 10.
             select(b.id);
             playerAt(9.95);
         },
         [&] { model->setIn(); }, [&] { EXPECT_NEAR(clip(1).inPoint, 9.9, 1e-9); }, true},
        {"out point kept 0.1 s after the in point",
         [&] {
             // Moving b's in point to 2 and advancing the clock makes this update a step of its
             // own. The snapshot and the undo then cover only setOut. An out point at the playhead
             // of 2 would give zero length, so it lands at 2.1.
             TimelineClip moved = b;
             moved.inPoint = 2;
             timeline().update(moved);
             now += 1000;
             select(b.id);
             playerAt(2);
         },
         [&] { model->setOut(); }, [&] { EXPECT_NEAR(clip(1).outPoint, 2.1, 1e-9); }, true},
        {"start edge dragged left stops at the file's start", [] {},
         [&] {
             // from is b with an in point of 3. Dragging its start by −5 would reach −2, which is
             // clamped to 0. b already starts at 0, so the list may stay unchanged, and the row is
             // marked so.
             TimelineClip from = b;
             from.inPoint = 3;
             model->trim(EditorModel::ClipEdge::start, from, -5);
         },
         [&] { EXPECT_DOUBLE_EQ(clip(1).inPoint, 0); }, false},
        {"start edge dragged right stops 0.1 s before the out point", [] {},
         [&] { model->trim(EditorModel::ClipEdge::start, b, 50); },
         [&] { EXPECT_NEAR(clip(1).inPoint, 9.9, 1e-9); }, true},
        {"end edge dragged right stops at the source's end", [] {},
         [&] { model->trim(EditorModel::ClipEdge::end, b, 50); },
         [&] { EXPECT_DOUBLE_EQ(clip(1).outPoint, longVideo.duration); }, true},
        {"selected piece moves back", [&] { select(b.id); }, [&] { model->moveSelected(-1); },
         [&] { EXPECT_EQ(clip(0).id, b.id); }, true},
        {"selected piece removed", [&] { select(a.id); }, [&] { model->removeSelected(); },
         [&] {
             // Removing a leaves only b, and the selection is cleared rather than moved to b.
             ASSERT_EQ(timeline().clips().size(), 1);
             EXPECT_FALSE(timeline().selectedID());
         },
         true},
        {"added at the start", [] {}, [&] { model->addToTimeline(longVideo, true); },
         [&] {
             // Adding at the start puts the whole source in front, from 0 to its full duration,
             // and selects the new piece.
             ASSERT_EQ(timeline().clips().size(), 3);
             EXPECT_EQ(clip(0).sourceID, longVideo.id);
             EXPECT_DOUBLE_EQ(clip(0).outPoint, longVideo.duration);
             EXPECT_EQ(timeline().selectedID(), clip(0).id);
         },
         true},
        {"added before a piece that is gone goes last", [] {},
         [&] { model->addToTimeline(video, std::optional(QUuid::createUuid())); },
         [&] { EXPECT_EQ(clip(2).sourceID, video.id); }, true},
        {"a library clip dropped before a piece", [] {},
         [&] { EXPECT_TRUE(model->handleDrop({TimelineDragPayload::forLibraryClip(video.id)}, b.id)); },
         [&] { EXPECT_EQ(clip(1).sourceID, video.id); }, true},
        {"a timeline piece dropped at the end", [] {},
         [&] { EXPECT_TRUE(model->handleDrop({TimelineDragPayload::forTimelineClip(a.id)}, std::nullopt)); },
         [&] { EXPECT_EQ(timeline().clips().last().id, a.id); }, true},
    };

    // Every row starts from the same two pieces in sequence mode at 0, so no row depends on an
    // earlier one.
    for (const auto& row : rows) {
        timeline().load({a, b});
        model->enterSequenceMode(0);
        settle();
        // The setup must not run until the player holds the rebuilt sequence and no sequence
        // change is pending.
        ASSERT_TRUE(waitUntil([this] { return model->playerHoldsSequence() && !model->isSequenceDirty(); }, 60000));
        row.setUp();
        // The snapshot is taken after setup, so undo is compared with the state the command
        // started from.
        const QList<TimelineClip> before = timeline().clips();
        // Advancing the clock makes the command an undo step apart from anything setup changed.
        now += 1000;
        row.command();
        settle();
        row.check();
        expectConsistent(timeline(), row.name);
        // A row marked unchanged that left the list as it was needs no undo. One marked unchanged
        // that did change falls through and fails the comparison below.
        if (!row.changes && timeline().clips() == before)
            continue;
        EXPECT_EQ(timeline().clips() != before, row.changes) << row.name;
        // One undo must restore the exact list, which also shows the command formed a single undo
        // step.
        ASSERT_TRUE(timeline().canUndo()) << row.name;
        timeline().undo();
        EXPECT_EQ(timeline().clips(), before) << row.name << ": undo returns to the list before";
        expectConsistent(timeline(), std::string(row.name) + ", undone");
    }
}

TEST_F(EditorCommandsTest, UnreadableDropsAreRefused)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(2));
    const MediaClip removed = adopt(TestSupport::audioOnly(2));
    app->library()->remove(removed.id);
    const TimelineClip a = piece(video, 0, 2);
    timeline().load({a});
    // The refused texts below are built from this id: cut to its first 35 characters, wrapped in
    // braces, or padded with a space.
    const QString id = uuidText(video.id);
    // Each text must be refused and leave the timeline holding only a: no items, a malformed id, a
    // shortened or braced id, a library text for a removed clip, stray spaces, an unknown prefix,
    // and a valid text that comes second.
    const QList<QStringList> refused{
        {},
        {QStringLiteral("clip:not-a-uuid")},
        {QStringLiteral("clip:") + id.left(35)},
        {QStringLiteral("clip:{") + id + QStringLiteral("}")},
        {QStringLiteral("lib:") + uuidText(removed.id)},
        {QStringLiteral("lib:") + id + QStringLiteral(" ")},
        {QStringLiteral(" lib:") + id},
        {QStringLiteral("file:") + id},
        {QStringLiteral("other"), QStringLiteral("lib:") + id},
    };
    for (const QStringList& items : refused) {
        EXPECT_FALSE(model->handleDrop(items, std::nullopt)) << items.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(timeline().clips(), QList<TimelineClip>{a});
    }
    // Items after the first are ignored, so a valid library text in first place is accepted even
    // with a bad one after it.
    EXPECT_TRUE(model->handleDrop({QStringLiteral("lib:") + id, QStringLiteral("other")}, std::nullopt))
        << "only the first text is read";
}

TEST_F(EditorCommandsTest, MakeVerticalReframesTheVideoPiecesOnly)
{
    const MediaClip sound = adopt(TestSupport::audioOnly(2));
    const MediaClip video = adopt(TestSupport::videoWithSound(2));
    // One sound piece and two video pieces. The second video piece covers 0.5–1.5 s of the same
    // file.
    timeline().load({piece(sound, 0, 2), piece(video, 0, 2), piece(video, 0.5, 1.5)});
    model->start();
    settle();

    // Blur turns the canvas portrait and gives only the video pieces a portrait blur framing. It
    // then selects the first video piece in clip mode without starting a face search.
    model->makeVertical(Reframe::Style::blur);
    settle();
    EXPECT_EQ(projects().current().canvas, CanvasShape::portrait);
    EXPECT_FALSE(timeline().clips()[0].reframe) << "the sound piece is untouched";
    for (qsizetype i = 1; i < 3; ++i) {
        ASSERT_TRUE(timeline().clips()[i].reframe);
        EXPECT_EQ(timeline().clips()[i].reframe->style, Reframe::Style::blur);
        EXPECT_EQ(timeline().clips()[i].reframe->canvas, CanvasShape::portrait);
    }
    EXPECT_EQ(timeline().selectedID(), timeline().clips()[1].id) << "the first video piece is shown";
    EXPECT_EQ(model->mode(), EditorModel::ViewMode::clip);
    EXPECT_FALSE(model->isFindingFace()) << "blur needs no face";

    // The pieces changed together form one undo step.
    timeline().undo();
    // After the single undo, no piece keeps a framing.
    for (const TimelineClip& clip : timeline().clips())
        EXPECT_FALSE(clip.reframe);
}

TEST_F(EditorCommandsTest, FitJudgesTheWholeSequence)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(2));
    // The original canvas gives no verdict at all. On portrait, 180.05 s fits and 180.06 s does
    // not, so the limit lies between the two. A 30 s square sequence fits.
    const struct {
        CanvasShape canvas;
        double seconds;
        std::optional<bool> fits;
    } cases[] = {
        {CanvasShape::original, 10, std::nullopt},
        {CanvasShape::portrait, 180.05, true},
        {CanvasShape::portrait, 180.06, false},
        {CanvasShape::square, 30, true},
    };
    for (const auto& c : cases) {
        // The canvas is set before loading, so fit() judges the new sequence on it.
        projects().setCanvas(c.canvas);
        // The pieces' lengths are source times; a longer one than the file still counts whole.
        timeline().load({piece(video, 0, c.seconds)});
        // A verdict is present exactly when the case expects one, and only then is its fits flag
        // compared.
        const std::optional<PlatformFit::Verdict> verdict = model->fit();
        ASSERT_EQ(verdict.has_value(), c.fits.has_value()) << c.seconds;
        if (verdict) {
            EXPECT_EQ(verdict->fits, *c.fits) << c.seconds;
        }
    }
}

TEST_F(EditorCommandsTest, AFaceSearchLandsOnlyOnThePieceStillSelected)
{
    // A video with a known face centre, used later to check where the fill box lands.
    const ReframeMedia::FaceVideo face = ReframeMedia::faceVideo();
    const MediaClip video = adopt(face.path);
    const TimelineClip a = piece(video, 0, 3);
    const TimelineClip b = piece(video, 0, 3);
    timeline().load({a, b});
    projects().setCanvas(CanvasShape::portrait);
    timeline().setSelectedID(a.id);
    model->start();

    // The selection moves on during the search: no framing, no message.
    QFuture<void> search = model->findFace();
    // While a search runs, a second findFace returns a future that has already finished.
    EXPECT_TRUE(model->isFindingFace());
    EXPECT_TRUE(model->findFace().isFinished()) << "a second search meanwhile does nothing";
    // The selection moves to b before the search ends. The search must then neither frame a nor
    // show a toast.
    timeline().setSelectedID(b.id);
    ASSERT_TRUE(TestSupport::waitFor(search, 60000));
    EXPECT_FALSE(model->isFindingFace());
    EXPECT_FALSE(model->toasts()->current());
    EXPECT_FALSE(timeline().clips()[0].reframe);

    // A style chosen while the search runs is kept when the face is placed.
    search = model->findFace();
    // The style is changed while the search runs. The framing that lands must keep split and place
    // the fill centre within 0.1 of the face's x.
    Reframe split = model->selectedFraming();
    split.style = Reframe::Style::split;
    model->setFraming(split);
    ASSERT_TRUE(TestSupport::waitFor(search, 60000));
    const std::optional<Reframe> framed = timeline().clips()[1].reframe;
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->style, Reframe::Style::split);
    EXPECT_NEAR(framed->fill.centerX, face.faceCentre.x(), 0.1) << "the fill box is centred on the face";
    ASSERT_TRUE(model->toasts()->current());
    EXPECT_EQ(model->toasts()->current()->text, QStringLiteral("Framed the face"));
}

TEST_F(EditorCommandsTest, CaptionsListenAndWordFixingReadsTheSourceAgain)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(2));
    const TimelineClip a = piece(video, 0, 2);
    timeline().load({a});
    model->start();

    // Already on: the project is left alone, but pieces without a transcript are listened to.
    projects().setCaptionsOn(true);
    // Captions are on in the project before the model is asked to turn them on.
    settle();
    QSignalSpy projectChanges(&projects(), &ProjectController::currentChanged);
    // Asking for captions again emits no project change, yet listening starts for a piece that has
    // no transcript.
    model->setCaptionsOn(true);
    EXPECT_EQ(projectChanges.size(), 0);
    EXPECT_TRUE(model->captions()->activity().isWorking());
    // Turning captions off both stops the listening and clears the project's flag.
    model->setCaptionsOn(false);
    EXPECT_FALSE(model->captions()->activity().isWorking()) << "turning captions off stops listening";
    EXPECT_FALSE(projects().current().captionsOn);

    model->fixWords();
    EXPECT_FALSE(model->wordFixer()) << "nothing selected, nothing to fix";
    timeline().setSelectedID(a.id);
    model->fixWords();
    // The fixer opens for the selected piece's source clip and uses that clip's media folder in
    // the library store.
    ASSERT_TRUE(model->wordFixer());
    EXPECT_EQ(model->wordFixer()->clipID(), video.id);
    EXPECT_EQ(QDir(model->wordFixer()->mediaDirectory()),
              QDir(app->library()->store().mediaDirectory(video.id)));
    // Finishing closes the fixer and must raise the captions revision above this value.
    const int revision = model->captions()->revision();
    model->finishFixingWords();
    EXPECT_FALSE(model->wordFixer());
    EXPECT_GT(model->captions()->revision(), revision) << "the fixed words are read again";
}

} // namespace
