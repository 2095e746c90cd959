/*
 * Exercises TimelineModel's undo history and edit operations on a clock set by the test.
 * ClockedTimeline advances a fake millisecond clock before each recorded edit. This lets the tests
 * decide which edits merge into one undo step. Other tests check the step limit, redo clearing,
 * selection upkeep, the fresh history after load, and move, split and remove. TimelineCheck checks
 * that the timeline is consistent after every edit and every undo.
 */
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"

#include "TimelineCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TimelineClip piece(double in = 0, double out = 2)
{
    return TimelineClip{QUuid::createUuid(), QUuid::createUuid(), in, out};
}

// A timeline on a clock the test moves by hand.
struct ClockedTimeline {
    TimelineModel model;
    // The clock closure captures this, so a ClockedTimeline must stay where it was built. A copy
    // or move would leave the model reading the old object's time.
    qint64 now = 1'000'000;
    ClockedTimeline() { model.setClock([this] { return now; }); }
    void append(const TimelineClip& clip, qint64 afterMs)
    {
        now += afterMs;
        // setClips with a longer list counts as one edit, stamped with the current fake time.
        model.setClips(model.clips() + QList<TimelineClip>{clip});
    }
};

using TimelineCheck::expectConsistent;

TEST(TimelineModel, CoalescesEditsByTheTimeBetweenThem)
{
    // Milliseconds between three edits → undo steps they leave.
    const struct {
        qint64 first, second;
        int steps;
    } cases[] = {
        {300, 300, 1}, {700, 700, 3}, {600, 600, 1}, {601, 100, 2}, {100, 601, 2}, {-500, 100, 1}, {0, 2000, 2},
    };
    for (const auto& c : cases) {
        ClockedTimeline t;
        t.append(piece(), 0);
        t.append(piece(), c.first);
        t.append(piece(), c.second);
        int steps = 0;
        while (t.model.canUndo()) {
            t.model.undo();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.first << " " << c.second;
        // Coalescing never loses the state before the first append.
        EXPECT_TRUE(t.model.clips().isEmpty()) << "undoing everything returns to the start";
    }
}

TEST(TimelineModel, EveryEditAndUndoLeavesAConsistentTimeline)
{
    ClockedTimeline t;
    const TimelineClip a = piece(0, 4), b = piece(1, 3), c = piece(2, 8);
    t.model.load({a, b, c});
    expectConsistent(t.model, "loaded");

    const struct {
        const char* name;
        std::function<void(TimelineModel&)> edit;
    } edits[] = {
        {"split the first piece", [](TimelineModel& m) { m.split(1.5); }},
        {"split the last piece", [](TimelineModel& m) { m.split(SequenceEditing::totalDuration(m.clips()) - 0.5); }},
        {"refused split at a border", [](TimelineModel& m) { m.split(m.startTime(m.clips()[1].id)); }},
        {"trim a start", [](TimelineModel& m) { m.update(SequenceEditing::trimmingStart(m.clips()[1], 3.95)); }},
        {"trim an end past the source",
         [](TimelineModel& m) { m.update(SequenceEditing::trimmingEnd(m.clips()[2], 50, 3.5)); }},
        {"trim an end to nothing", [](TimelineModel& m) { m.update(SequenceEditing::trimmingEnd(m.clips()[0], -1, 9)); }},
        {"move forward", [](TimelineModel& m) { m.move(m.clips()[0].id, 2); }},
        {"move before", [](TimelineModel& m) { m.moveBefore(m.clips().last().id, m.clips()[0].id); }},
        {"remove", [](TimelineModel& m) { m.remove(m.clips()[1].id); }},
        {"append", [](TimelineModel& m) { m.setClips(m.clips() + QList<TimelineClip>{piece(0.5, 0.6)}); }},
    };
    QList<QList<TimelineClip>> states{t.model.clips()};
    for (const auto& e : edits) {
        // 1000 ms keeps every edit a separate undo step.
        t.now += 1000;
        e.edit(t.model);
        expectConsistent(t.model, e.name);
        // Only changed lists are recorded. With ten edits and one refused split, the initial state
        // plus nine changes makes ten states.
        if (t.model.clips() != states.last())
            states << t.model.clips();
    }
    ASSERT_EQ(states.size(), std::size(edits)) << "all but the refused split changed the list";
    // Starts one before the last state, since undo from the current state goes back to the
    // previous one.
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        ASSERT_TRUE(t.model.canUndo());
        t.model.undo();
        EXPECT_EQ(t.model.clips(), states[i]);
        expectConsistent(t.model, "undo to state " + std::to_string(i));
    }
    EXPECT_FALSE(t.model.canUndo());
    while (t.model.canRedo()) {
        t.model.redo();
        expectConsistent(t.model, "redo");
    }
    EXPECT_EQ(t.model.clips(), states.last());
}

TEST(TimelineModel, EditsCloseTogetherFormOneStep)
{
    ClockedTimeline t;
    t.append(piece(), 0);
    t.append(piece(), 300);
    ASSERT_TRUE(t.model.canUndo());
    t.model.undo();
    EXPECT_TRUE(t.model.clips().isEmpty());
    EXPECT_FALSE(t.model.canUndo());
    EXPECT_TRUE(t.model.canRedo());

    t.model.redo();
    EXPECT_EQ(t.model.clips().size(), 2);

    ClockedTimeline apart;
    apart.append(piece(), 0);
    apart.append(piece(), 1000);
    apart.model.undo();
    EXPECT_EQ(apart.model.clips().size(), 1);
    apart.model.undo();
    EXPECT_EQ(apart.model.clips().size(), 0);
}

TEST(TimelineModel, UndoResetsTheCoalescingClock)
{
    ClockedTimeline t;
    t.append(piece(), 0);
    // The undo below leaves the 200 ms append below as a new step and not merged into the undone
    // one. One undo therefore returns to one clip.
    t.append(piece(), 1000);
    t.model.undo();
    t.append(piece(), 200);
    EXPECT_FALSE(t.model.canRedo()) << "a recorded edit empties the redo history";
    t.model.undo();
    EXPECT_EQ(t.model.clips().size(), 1);
}

TEST(TimelineModel, KeepsAtMostOneHundredSteps)
{
    ClockedTimeline t;
    for (int i = 0; i < 150; ++i)
        t.append(piece(), 700);
    int steps = 0;
    while (t.model.canUndo()) {
        t.model.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(t.model.clips().size(), 50);
}

TEST(TimelineModel, EqualAssignmentRecordsNothing)
{
    ClockedTimeline t;
    t.append(piece(), 0);
    t.append(piece(), 1000);
    t.model.undo();
    ASSERT_TRUE(t.model.canRedo());
    // An assignment equal to the current clips is not an edit, so the redo history survives.
    t.model.setClips(t.model.clips());
    EXPECT_TRUE(t.model.canRedo());
}

TEST(TimelineModel, UndoClearsASelectionThatIsGone)
{
    ClockedTimeline t;
    const TimelineClip first = piece();
    const TimelineClip second = piece();
    t.append(first, 0);
    t.append(second, 1000);
    t.model.setSelectedID(first.id);
    t.model.undo();
    // first still exists after the undo, so the selection is kept. Undoing the second append
    // removes second, which clears its selection.
    EXPECT_EQ(t.model.selectedID(), first.id);
    t.model.redo();
    t.model.setSelectedID(second.id);
    t.model.undo();
    EXPECT_FALSE(t.model.selectedID());
}

TEST(TimelineModel, LoadStartsAFreshHistory)
{
    ClockedTimeline t;
    t.append(piece(), 0);
    t.model.setSelectedID(t.model.clips()[0].id);
    // load replaces the clips and drops the history and the selection.
    t.model.load({piece(), piece()});
    EXPECT_EQ(t.model.clips().size(), 2);
    EXPECT_FALSE(t.model.canUndo());
    EXPECT_FALSE(t.model.canRedo());
    EXPECT_FALSE(t.model.selectedID());
}

TEST(TimelineModel, MovesRemovesAndSplits)
{
    ClockedTimeline t;
    const TimelineClip a = piece(0, 2), b = piece(0, 2), c = piece(0, 2);
    t.model.load({a, b, c});
    // An offset past the front clamps to the first position.
    t.model.move(b.id, -5);
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{b, a, c}));
    t.model.undo();
    t.model.redo();
    t.model.move(c.id, 1);
    EXPECT_TRUE(t.model.canUndo());
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{b, a, c})) << "moving the last piece further does nothing";
    t.model.moveBefore(a.id, a.id);
    // A moveBefore to itself changes nothing. An unknown target sends b to the end.
    t.model.moveBefore(b.id, QUuid::createUuid());
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{a, c, b}));
    t.model.moveBefore(b.id, a.id);
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{b, a, c}));

    t.model.setSelectedID(a.id);
    // b and a are 2 s each, so 2 s is their border. 3 s is 1 s into a, and the right half is
    // inserted right after it at index 2.
    EXPECT_FALSE(t.model.split(2)) << "a border cannot be split";
    const auto right = t.model.split(3);
    ASSERT_TRUE(right);
    EXPECT_EQ(t.model.clips().size(), 4);
    EXPECT_EQ(t.model.clips()[2].id, *right);
    EXPECT_EQ(t.model.selectedID(), a.id);
    // An unknown id gives the total length: 2 + 1 + 1 + 2 = 6.
    EXPECT_EQ(t.model.startTime(QUuid::createUuid()), 6);

    t.model.remove(a.id);
    EXPECT_FALSE(t.model.selectedID());
    EXPECT_EQ(t.model.clips().size(), 3);
}

} // namespace
