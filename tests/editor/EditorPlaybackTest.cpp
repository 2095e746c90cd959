/*
 * Drives EditorModel against the real timeline, player and services from EditorFixture, checking
 * how the selection switches between sequence and clip mode, how edits close together are merged
 * into one sequence rebuild, how zoom-to-fit stays within its bounds, and how censored transcript
 * words become muted spans on the player. Model changes are followed by settle() or a waitUntil on
 * isBuildingSequence before anything is read, because subscriptions and rebuilds land on later
 * turns of the event loop.
 */
#include "EditorFixture.h"

#include "captions/SequenceCaptions.h"
#include "core/captions/TranscriptStore.h"

#include <QElapsedTimer>
#include <QTest>

#include <vector>

using TestSupport::waitUntil;

namespace {

// Adds one helper to EditorFixture for tests that need the sequence built before they start.
class EditorPlaybackTest : public EditorFixture {
protected:
    // Starts the model on the timeline and waits for its first sequence item.
    void startAndWaitForSequence()
    {
        int rebuilt = 0;
        // The counter is connected before start() so a rebuild signalled during start is not
        // missed, and disconnected before returning because the lambda holds a reference to the
        // local counter.
        const auto counting = QObject::connect(model.get(), &EditorModel::sequenceRebuilt, [&rebuilt] { ++rebuilt; });
        model->start();
        EXPECT_TRUE(waitUntil([&rebuilt] { return rebuilt > 0; }, 60000));
        QObject::disconnect(counting);
    }
};

// The first piece runs 1–3 s of the media (2 s long), so the second piece (0.5–2) starts 2.0 s
// into the sequence; in clip mode the player is held to 0.5..2 by restartAt and stopAt while the
// displayed duration is the whole media.
TEST_F(EditorPlaybackTest, ModesFollowTheSelection)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4));
    const TimelineClip first = piece(video, 1, 3);
    const TimelineClip second = piece(video, 0.5, 2);
    timeline().load({first, second});
    timeline().setSelectedID(second.id);

    model->start();
    EXPECT_EQ(model->mode(), EditorModel::ViewMode::clip) << "a selected piece opens in clip mode";
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.5) << "at its in point";
    EXPECT_EQ(player.stopAt, 2.0);
    EXPECT_EQ(player.restartAt, 0.5);
    EXPECT_DOUBLE_EQ(model->sequencePlayhead(), 2.0) << "its start in the sequence";
    EXPECT_DOUBLE_EQ(model->displayedDuration(), video.duration);

    // A trim elsewhere (the inspector) moves the stop and restart points without a reload.
    TimelineClip trimmed = second;
    trimmed.outPoint = 1.5;
    timeline().update(trimmed);
    settle();
    EXPECT_EQ(player.stopAt, 1.5);

    // Removing the shown piece returns to the sequence at its start.
    timeline().remove(second.id);
    settle();
    EXPECT_EQ(model->mode(), EditorModel::ViewMode::sequence);
    EXPECT_FALSE(timeline().selectedID());
    // Only the first piece is left, 2 s long, so the rebuilt sequence lasts 2.0 s and has no stop
    // point.
    ASSERT_TRUE(waitUntil([this] { return model->playerHoldsSequence() && !model->isBuildingSequence(); }, 60000));
    EXPECT_DOUBLE_EQ(model->sequencePlayhead(), 0);
    EXPECT_DOUBLE_EQ(player.duration(), 2.0);
    EXPECT_FALSE(player.stopAt) << "the sequence plays through";

    // Selecting again and going back keeps the sequence time where the clip's playhead stood.
    timeline().setSelectedID(first.id);
    settle();
    ASSERT_EQ(model->mode(), EditorModel::ViewMode::clip);
    // 2.5 s in the first piece's media, whose in point is 1 and which starts the sequence at 0, is
    // 2.5 − 1 = 1.5 s of sequence time.
    player.seek(2.5);
    model->enterSequenceMode();
    EXPECT_FALSE(timeline().selectedID()) << "the sequence has no selection";
    ASSERT_TRUE(waitUntil([this] { return model->playerHoldsSequence() && !model->isBuildingSequence(); }, 60000));
    EXPECT_NEAR(player.currentTime(), 1.5, 1e-6);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(EditorPlaybackTest, EditsCloseTogetherRebuildOnceAndScrubsStayInside)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4));
    TimelineClip only = piece(video, 0, 4);
    timeline().load({only});
    startAndWaitForSequence();

    std::vector<qint64> buildsStarted;
    QElapsedTimer clock;
    clock.start();
    // Times are recorded only when building turns on, so each entry marks the start of one
    // rebuild.
    QObject::connect(model.get(), &EditorModel::isBuildingSequenceChanged, model.get(),
                     [&buildsStarted, &clock](bool building) {
                         if (building)
                             buildsStarted.push_back(clock.elapsed());
                     });
    qint64 lastEdit = 0;
    // Three trims 100 ms apart fall inside the 0.25 s quiet period the test expects before a
    // rebuild, so only one rebuild should follow the last.
    for (const double out : {3.5, 3.0, 2.5}) {
        only.outPoint = out;
        timeline().update(only);
        lastEdit = clock.elapsed();
        QTest::qWait(100);
    }
    ASSERT_TRUE(waitUntil([this] { return !model->isSequenceDirty() && !model->isBuildingSequence(); }, 60000));
    // The extra wait gives a late second rebuild time to show up before the count is checked.
    QTest::qWait(400);
    ASSERT_EQ(buildsStarted.size(), 1u) << "three edits 0.1 s apart, one rebuild";
    // 240 rather than 250 ms leaves slack for timer jitter.
    EXPECT_GE(buildsStarted.front() - lastEdit, 240) << "0.25 s after the last edit";
    EXPECT_DOUBLE_EQ(player.duration(), 2.5);

    const struct {
        double to;
        double lands;
    } scrubs[] = {{-3, 0}, {1.25, 1.25}, {99, 2.5}};
    for (const auto& scrub : scrubs) {
        model->scrubSequence(scrub.to);
        EXPECT_DOUBLE_EQ(player.currentTime(), scrub.lands) << scrub.to;
    }
    EXPECT_EQ(buildsStarted.size(), 1u) << "a current item is seeked, not rebuilt";

    // A scrub while a rebuild runs starts no other one; the rebuild lands on it.
    bool scrubbed = false;
    // The handler scrubs once, inside the first building=true signal, so the scrub arrives while
    // the rebuild runs; 3.2 s is inside the new 3.5 s sequence.
    QObject::connect(model.get(), &EditorModel::isBuildingSequenceChanged, model.get(), [this, &scrubbed](bool building) {
        if (building && !scrubbed) {
            scrubbed = true;
            model->scrubSequence(3.2);
        }
    });
    only.outPoint = 3.5;
    timeline().update(only);
    ASSERT_TRUE(waitUntil([this, &scrubbed] { return scrubbed && !model->isBuildingSequence(); }, 60000));
    EXPECT_EQ(buildsStarted.size(), 2u);
    EXPECT_DOUBLE_EQ(player.currentTime(), 3.2);
}

TEST_F(EditorPlaybackTest, ZoomToFitKeepsWithinItsBounds)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4));
    // The expected zooms follow (width − 80) / seconds in the last row ((480 − 80) / 10 = 40); a
    // 1200 s sequence bottoms out at 0.5, a 4 s one at 1000 points stops at 120, and an empty
    // sequence or a 100-point width keeps defaultZoom.
    const struct {
        double width;
        double seconds; // 0: empty sequence
        double zoom;
    } cases[] = {
        {100, 4, EditorModel::defaultZoom}, {1000, 0, EditorModel::defaultZoom}, {1000, 4, 120},
        {500, 1200, 0.5},                   {480, 10, 40},
    };
    for (const auto& c : cases) {
        // A fresh model per row keeps one row's zoom state out of the next.
        model = std::make_unique<EditorModel>(app->services(), &player);
        timeline().load(c.seconds > 0 ? QList<TimelineClip>{piece(video, 0, c.seconds)} : QList<TimelineClip>{});
        model->setTimelineWidth(c.width);
        model->zoomToFit(false);
        EXPECT_DOUBLE_EQ(model->zoom(), c.zoom) << c.width << " points, " << c.seconds << " s";
    }

    // After a zoom by hand, clip count changes no longer refit until a reset.
    model->start();
    // setZoom counts as a zoom by hand, so the clip added next does not refit.
    model->setZoom(10);
    timeline().setClips(timeline().clips() + QList<TimelineClip>{piece(video, 0, 4)});
    settle();
    EXPECT_DOUBLE_EQ(model->zoom(), 10);
    model->zoomToFit(true);
    // The timeline now holds the last row's 10 s piece plus the added 4 s one, 14 s in all, and
    // the width is still 480 from that row.
    EXPECT_DOUBLE_EQ(model->zoom(), (480.0 - 80) / 14);
}

TEST_F(EditorPlaybackTest, CensoredWordsAreMutedWhilePlaying)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4));
    // The second word lies at 1.0–1.3 s in the clip's own time.
    const QList<TranscriptWord> words{{QStringLiteral("well"), 0.6, 0.9, 0.9}, {QStringLiteral("shit"), 1.0, 1.3, 0.9}};
    TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, 4, words),
                           app->library()->store().mediaDirectory(video.id));
    // The second piece starts 0.5 s into the clip and 0.8 s into the sequence.
    timeline().load({piece(video, 0, 0.8), piece(video, 0.5, 2.5)});
    CaptionStyle censoring;
    censoring.censorsSwearing = true;
    projects().setCaptionStyle(censoring);
    projects().setCaptionsOn(true);
    startAndWaitForSequence();

    const QList<CensorSpan> muted = player.silenced();
    ASSERT_EQ(muted.size(), 1);
    // The word at 1.0 s of media lies in the second piece (in point 0.5), which starts at 0.8 s in
    // the sequence: 1.0 − 0.5 + 0.8 = 1.3, and the span is expected to start about 0.08 s before
    // that.
    EXPECT_NEAR(muted.first().start, 1.3 - 0.08, 0.05) << "in sequence time";

    CaptionStyle plain;
    // A default CaptionStyle is expected not to censor, so the player's spans must empty after one
    // settle.
    projects().setCaptionStyle(plain);
    settle();
    EXPECT_TRUE(player.silenced().isEmpty()) << "censoring off unmutes at once";

    projects().setCaptionStyle(censoring);
    settle();
    ASSERT_EQ(player.silenced().size(), 1);
    // In clip mode the spans are in the clip's own time.
    timeline().setSelectedID(timeline().clips().last().id);
    settle();
    ASSERT_EQ(model->mode(), EditorModel::ViewMode::clip);
    ASSERT_EQ(player.silenced().size(), 1);
    // The last piece shown alone puts the word back at its media time, 1.0 s, less the same 0.08
    // s.
    EXPECT_NEAR(player.silenced().first().start, 1.0 - 0.08, 0.05);
}

} // namespace
