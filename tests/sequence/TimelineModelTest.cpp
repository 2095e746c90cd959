#include "sequence/TimelineModel.h"

#include <gtest/gtest.h>

namespace {

TimelineClip piece(double in = 0, double out = 2)
{
    return TimelineClip{QUuid::createUuid(), QUuid::createUuid(), in, out};
}

// A timeline on a clock the test moves by hand.
struct ClockedTimeline {
    TimelineModel model;
    qint64 now = 1'000'000;
    ClockedTimeline() { model.setClock([this] { return now; }); }
    void append(const TimelineClip& clip, qint64 afterMs)
    {
        now += afterMs;
        model.setClips(model.clips() + QList<TimelineClip>{clip});
    }
};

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
    t.model.move(b.id, -5);
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{b, a, c}));
    t.model.undo();
    t.model.redo();
    t.model.move(c.id, 1);
    EXPECT_TRUE(t.model.canUndo());
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{b, a, c})) << "moving the last piece further does nothing";
    t.model.moveBefore(a.id, a.id);
    t.model.moveBefore(b.id, QUuid::createUuid());
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{a, c, b}));
    t.model.moveBefore(b.id, a.id);
    EXPECT_EQ(t.model.clips(), (QList<TimelineClip>{b, a, c}));

    t.model.setSelectedID(a.id);
    EXPECT_FALSE(t.model.split(2)) << "a border cannot be split";
    const auto right = t.model.split(3);
    ASSERT_TRUE(right);
    EXPECT_EQ(t.model.clips().size(), 4);
    EXPECT_EQ(t.model.clips()[2].id, *right);
    EXPECT_EQ(t.model.selectedID(), a.id);
    EXPECT_EQ(t.model.startTime(QUuid::createUuid()), 6);

    t.model.remove(a.id);
    EXPECT_FALSE(t.model.selectedID());
    EXPECT_EQ(t.model.clips().size(), 3);
}

} // namespace
