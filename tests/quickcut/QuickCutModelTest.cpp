/*
 * Runs QuickCutModel on clips the fixture adopts from generated media, with the real player
 * attached unless a case opens without it. Selection commands are checked through the player's
 * stopAt and restartAt. Capabilities and the platform verdict are checked through canCaption,
 * canReframe and fit. Remembered cut type and framing are checked through Preferences. Face search
 * is checked through isFindingFace, the fill box and the toast shown. The last two cases swap the
 * clip's file for a named pipe so the search's ffmpeg blocks, then check how closing and work
 * priority treat that process.
 */
#include "QuickCutFixture.h"

#include "core/captions/TranscriptStore.h"
#include "quickcut/QuickCutPreferences.h"
#include "quickcut/SecondsBinding.h"
#include "reframe/ReframePreview.h"
#include "core/reframe/SavedLayout.h"
#include "kit/Async.h"
#include "kit/WorkPriority.h"

#include "ReframeMedia.h"
#include "SpokenClip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <atomic>
#include <cerrno>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using TestSupport::waitFor;
using TestSupport::waitUntil;

class QuickCutModelTest : public QuickCutFixture {};

// The default fill style is the one the face tests use to start a search on vertical framing.
// Callers pass blur where no search is wanted.
Reframe portrait(Reframe::Style style = Reframe::Style::fill)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.style = style;
    return reframe;
}

TEST_F(QuickCutModelTest, SelectionCommandsKeepTheSelectionSound)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(10), QStringLiteral("Ten"));
    struct Case {
        double in, out, playhead;
        bool setsIn;
        double expectIn, expectOut;
    };
    // The cases show a gap of 0.1 s kept between the points. Setting the in at 9 s with the out at
    // 8 gives 7.9, and setting the out at 1 s with the in at 2 gives 2.1. With the out at 0.05, an
    // in of 0.05 − 0.1 is held at 0.
    for (const Case c : {
             Case{2, 8, 5, true, 5, 8},
             Case{2, 8, 9, true, 7.9, 8},    // past the out point
             Case{0, 0.05, 1, true, 0, 0.05}, // never before 0
             Case{2, 8, 6, false, 2, 6},
             Case{2, 8, 1, false, 2, 2.1},    // before the in point
         }) {
        // Each case opens a new model, and the fixture keeps every one alive until TearDown.
        QuickCutModel& model = open(clip, c.in, c.out);
        load(model, clip);
        player.seek(c.playhead);
        c.setsIn ? model.setIn() : model.setOut();
        EXPECT_NEAR(model.inPoint(), c.expectIn, 1e-9) << c.playhead;
        EXPECT_NEAR(model.outPoint(), c.expectOut, 1e-9) << c.playhead;
        // The player plays the selection: it stops at the out point and starts again at the in point.
        if (c.setsIn)
            EXPECT_EQ(player.restartAt, model.inPoint());
        else
            EXPECT_EQ(player.stopAt, model.outPoint());
    }
}

TEST_F(QuickCutModelTest, PlayingTheSelectionStartsAtTheInPoint)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(10), QStringLiteral("Ten"));
    QuickCutModel& model = open(clip, 2, 3);
    load(model, clip);

    // The playhead at 6 s is outside 2–3 s, and playing the selection first jumps back to the in
    // point.
    player.seek(6);
    model.playSelection();
    EXPECT_DOUBLE_EQ(player.currentTime(), 2);
    EXPECT_EQ(player.stopAt, 3.0);
    ASSERT_TRUE(waitUntil([this] { return player.isPlaying(); }, 10000));
    // Playback stops at the out point by itself.
    ASSERT_TRUE(waitUntil([this] { return !player.isPlaying(); }, 10000));
    EXPECT_NEAR(player.currentTime(), 3, 0.05);

    // Space at the out point plays again from the in point.
    model.togglePlay();
    // The playhead sat at the out point, so the toggle restarts from the in point instead of
    // resuming there.
    EXPECT_LT(player.currentTime(), 2.5);
    ASSERT_TRUE(waitUntil([this] { return player.isPlaying(); }, 10000));
    model.togglePlay();
    ASSERT_TRUE(waitUntil([this] { return !player.isPlaying(); }, 10000));

    // Without a player every command does nothing.
    QuickCutModel& alone = open(clip, 2, 3, false);
    alone.setIn();
    alone.setOut();
    alone.playSelection();
    alone.togglePlay();
    EXPECT_EQ(alone.inPoint(), 2);
    EXPECT_EQ(alone.outPoint(), 3);
}

TEST_F(QuickCutModelTest, WhatEachKindOfClipAllows)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4, 1280, 720), QStringLiteral("Video"));
    const MediaClip silent = adopt(TestSupport::silentVideo(4), QStringLiteral("Silent"));
    const MediaClip audio = adopt(TestSupport::audioOnly(4), QStringLiteral("Audio"));
    // A clip adopted as MP3 is expected to behave like the audio-only one: no captions and no
    // reframing.
    const MediaClip mp3 =
        adopt(TestSupport::videoWithSound(3, 320, 240), QStringLiteral("As MP3"), OutputFormat::mp3);
    struct Case {
        MediaClip clip;
        bool canCaption, canReframe;
    };
    // Captions need video with sound, and reframing needs video with or without sound. fit() and
    // plan() exist exactly where reframing is allowed, even after a portrait blur framing is set.
    for (const Case& c : {Case{video, true, true}, Case{silent, false, true}, Case{audio, false, false},
                          Case{mp3, false, false}}) {
        QuickCutModel& model = open(c.clip, 0, 2);
        EXPECT_EQ(model.canCaption(), c.canCaption) << c.clip.title.toStdString();
        EXPECT_EQ(model.canReframe(), c.canReframe) << c.clip.title.toStdString();
        EXPECT_EQ(model.fit().has_value(), c.canReframe) << c.clip.title.toStdString();
        model.setReframe(portrait(Reframe::Style::blur));
        EXPECT_EQ(model.plan().has_value(), c.canReframe) << c.clip.title.toStdString();
    }

    // A clip that left the library is no longer found: nothing is allowed.
    QuickCutModel& gone = open(video, 0.02, 4);
    EXPECT_FALSE(gone.isWholeClip());
    app->library()->remove(video.id);
    EXPECT_FALSE(gone.clip());
    EXPECT_FALSE(gone.canReframe());
    EXPECT_FALSE(gone.fit());
    EXPECT_TRUE(gone.isWholeClip());
}

TEST_F(QuickCutModelTest, PlatformVerdictAndWholeClip)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(4, 1280, 720), QStringLiteral("Wide"));
    struct Case {
        double in, out;
        CanvasShape canvas;
        bool fits;
        const char* message;
    };
    // The in and out points set the length even past the 4 s clip. 200 s fails on any canvas while
    // 180.05 s still fits, which puts the limit at 180 s with a small margin. A 30 s landscape
    // clip kept at the original shape fails on shape alone.
    for (const Case c : {
             Case{0, 200, CanvasShape::portrait, false, "Over 3 minutes: too long for Shorts and Reels"},
             Case{0, 200, CanvasShape::original, false, "Over 3 minutes: too long for Shorts and Reels"},
             Case{0, 180.05, CanvasShape::portrait, true, "Fits Shorts, Reels and TikTok"},
             Case{0, 180.05, CanvasShape::square, true, "Fits Shorts, Reels and TikTok"},
             Case{0, 30, CanvasShape::original, false, "Landscape: Shorts, Reels and TikTok expect vertical"},
         }) {
        QuickCutModel& model = open(clip, c.in, c.out);
        Reframe framing;
        framing.canvas = c.canvas;
        framing.style = Reframe::Style::blur; // no face search
        model.setReframe(framing);
        ASSERT_TRUE(model.fit());
        EXPECT_EQ(model.fit()->fits, c.fits) << c.out;
        EXPECT_EQ(model.fit()->message.toStdString(), c.message) << c.out;
    }

    struct Whole {
        double in, out;
        bool whole;
    };
    // Margins of 0.005 s at both ends still count as the whole clip; 0.02 s at either end does
    // not.
    for (const Whole w : {Whole{0.005, clip.duration - 0.005, true}, Whole{0.02, clip.duration, false},
                          Whole{0, clip.duration - 0.02, false}}) {
        QuickCutModel& model = open(clip, w.in, w.out);
        EXPECT_EQ(model.isWholeClip(), w.whole) << w.in << " " << w.out;
    }
}

TEST_F(QuickCutModelTest, CutTypeAndFramingAreRememberedForTheNextClip)
{
    const MediaClip clip = adopt(TestSupport::silentVideo(4), QStringLiteral("Clip"));
    QuickCutModel& first = open(clip, 0, 4);
    EXPECT_TRUE(first.precise());
    // The model starts precise without writing the preference; the key is written only once the
    // value changes.
    EXPECT_FALSE(preferences.contains(Preferences::quickCutPrecise));
    QSignalSpy precise(&first, &QuickCutModel::preciseChanged);
    // Setting the same value a second time emits no signal, hence one signal in all.
    first.setPrecise(false);
    first.setPrecise(false);
    EXPECT_EQ(precise.size(), 1);
    Reframe framing = portrait(Reframe::Style::blur);
    framing.fill = CropFocus{0.2, 0.5, 2};
    first.setReframe(framing);

    // A new model on the same preferences takes up the cut type and framing set on the first one.
    QuickCutModel& second = open(clip, 0, 4);
    EXPECT_FALSE(second.precise());
    // The shape and layout come back, the crop boxes do not.
    Reframe expected = framing;
    expected.fill = Reframe::defaultFill;
    EXPECT_EQ(second.reframe(), expected);

    // A reset starts the framing afresh from the remembered one and forgets the headline.
    second.setReframe(framing);
    second.setHeadline(Headline{QStringLiteral("Big news"), 0.3});
    second.reset(clip, 1, 2);
    EXPECT_EQ(second.reframe(), expected);
    EXPECT_TRUE(second.headline().isEmpty());
    // The in and out come from reset's arguments, and the cut type stays the remembered one.
    EXPECT_EQ(second.inPoint(), 1);
    EXPECT_EQ(second.outPoint(), 2);
    EXPECT_FALSE(second.precise());
}

TEST_F(QuickCutModelTest, UnstoredPreferencesRememberNothing)
{
    // Nothing set on these preferences is kept, so both models fall back to precise and
    // QuickCutPreferences::defaultFraming().
    const std::unique_ptr<Preferences> unstored(Preferences::unstored());
    const MediaClip clip = adopt(TestSupport::silentVideo(4), QStringLiteral("Clip"));
    QuickCutModel model(clip, 0, 4, unstored.get());
    model.setServices(app->services());
    EXPECT_TRUE(model.precise());
    EXPECT_EQ(model.reframe(), QuickCutPreferences::defaultFraming());
    model.setReframe(portrait(Reframe::Style::blur));
    model.setPrecise(false);
    EXPECT_FALSE(unstored->contains(Preferences::quickCutCanvas));
    EXPECT_FALSE(unstored->contains(Preferences::quickCutPrecise));
    QuickCutModel next(clip, 0, 4, unstored.get());
    EXPECT_TRUE(next.precise());
    EXPECT_EQ(next.reframe(), QuickCutPreferences::defaultFraming());
}

TEST_F(QuickCutModelTest, FirstVerticalFramingLooksForTheFaceOnce)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    const MediaClip clip = adopt(video.path, QStringLiteral("Face"));
    QuickCutModel& model = open(clip, 0, 3);
    load(model, clip);
    EXPECT_FALSE(model.isFindingFace()); // the original canvas does not search

    // A portrait framing in the fill style starts the search as soon as it is set.
    model.setReframe(portrait());
    EXPECT_TRUE(model.isFindingFace());
    ASSERT_TRUE(waitUntil([&model] { return !model.isFindingFace(); }));
    // Framed silently: the fill box is centred on the face.
    EXPECT_NEAR(model.reframe().fill.centerX, video.faceCentre.x(), 0.05);
    EXPECT_FALSE(model.toasts()->current());
    // The live preview follows the framing.
    EXPECT_EQ(model.preview()->outputSize(), QSize(1080, 1920));

    // Another shape afterwards searches no more.
    Reframe square = model.reframe();
    square.canvas = CanvasShape::square;
    model.setReframe(square);
    EXPECT_FALSE(model.isFindingFace());
    // The chosen canvas is stored under its name.
    EXPECT_EQ(preferences.text(Preferences::quickCutCanvas), QStringLiteral("square"));

    // Find Face frames afresh and says so.
    Reframe moved = model.reframe();
    moved.fill.centerX = 0.1;
    model.setReframe(moved);
    // findFace(true) searches even though a framing already exists. It moves the fill box from 0.1
    // back onto the face and shows a toast, unlike the silent first search.
    const QFuture<void> search = model.findFace(true);
    ASSERT_TRUE(waitFor(search));
    EXPECT_NEAR(model.reframe().fill.centerX, video.faceCentre.x(), 0.05);
    EXPECT_EQ(toastText(model), QStringLiteral("Framed the face"));
}

TEST_F(QuickCutModelTest, FindFaceWithoutAFaceAsksForTheBoxToBeDragged)
{
    const MediaClip clip = adopt(TestSupport::silentVideo(2, 640, 360), QStringLiteral("Bars"));
    QuickCutModel& model = open(clip, 0, 2);
    model.setReframe(portrait(Reframe::Style::blur));
    const Reframe before = model.reframe();
    // With no face in the bars, the framing is left exactly as it was.
    ASSERT_TRUE(waitFor(model.findFace(true)));
    EXPECT_EQ(model.reframe(), before);
    EXPECT_EQ(toastText(model), QStringLiteral("No face found. Drag the box onto the face yourself."));

    // An audio clip cannot be framed: no search at all.
    const MediaClip audio = adopt(TestSupport::audioOnly(2), QStringLiteral("Audio"));
    QuickCutModel& sound = open(audio, 0, 2);
    // For an audio clip findFace starts nothing, so no toast is shown either.
    sound.findFace(true);
    EXPECT_FALSE(sound.isFindingFace());
    EXPECT_FALSE(sound.toasts()->current());
}

TEST_F(QuickCutModelTest, LastSavedLayoutReturnsForAClipOfTheSameShape)
{
    const ReframeMedia::FaceVideo wide = ReframeMedia::faceVideo();
    // A face cam box around the face of the wide clip, as a vertical save left it.
    Reframe saved = portrait(Reframe::Style::split);
    saved.face = CropFocus{wide.faceCentre.x(), wide.faceCentre.y(), 3};
    saved.game = CropFocus{0.4, 0.5, 1};
    // The layout is stored with the wide clip's width and height, and a later clip is compared
    // against those.
    QuickCutPreferences::storeSavedLayout(preferences, SavedLayout(saved, wide.width, wide.height));
    // The split portrait is remembered as the framing to open with, so the clip opens vertical and
    // the saved layout can apply.
    QuickCutPreferences::remember(preferences, portrait(Reframe::Style::split));

    const MediaClip clip = adopt(wide.path, QStringLiteral("Same shape"));
    QuickCutModel& model = open(clip, 0, 3);
    load(model, clip);
    ASSERT_TRUE(waitUntil([&model] { return !model.isFindingFace(); }));
    EXPECT_EQ(model.reframe(), saved);
    EXPECT_EQ(toastText(model), QStringLiteral("Framed like your last clip. Choose Find Face to frame it afresh."));

    // A clip of another shape gets its face framed silently instead.
    const ReframeMedia::FaceVideo square = ReframeMedia::faceVideo(3, 720, 720, 400, 200, 160);
    const MediaClip other = adopt(square.path, QStringLiteral("Other shape"));
    model.reset(other, 0, 3);
    load(model, other);
    ASSERT_TRUE(waitUntil([&model] { return !model.isFindingFace(); }));
    EXPECT_NE(model.reframe().game, saved.game);
    EXPECT_NEAR(model.reframe().fill.centerX, square.faceCentre.x(), 0.05);
    EXPECT_FALSE(model.toasts()->current());
}

TEST_F(QuickCutModelTest, AFaceFoundAfterAnotherClipOpenedIsDropped)
{
    const ReframeMedia::FaceVideo video = ReframeMedia::faceVideo();
    const MediaClip first = adopt(video.path, QStringLiteral("First"));
    const MediaClip second = adopt(TestSupport::silentVideo(2, 1280, 720), QStringLiteral("Second"));
    QuickCutModel& model = open(first, 0, 3);
    model.setReframe(portrait(Reframe::Style::blur));
    const QFuture<void> search = model.findFace(true);
    ASSERT_TRUE(model.isFindingFace());
    // The reset comes while the first clip's search is still running. Its late result must not
    // touch the second clip's framing or show a toast.
    model.reset(second, 0, 2);
    const Reframe opened = model.reframe();
    ASSERT_TRUE(waitFor(search));
    EXPECT_FALSE(model.isFindingFace());
    EXPECT_EQ(model.reframe(), opened);
    EXPECT_FALSE(model.toasts()->current());
}

TEST_F(QuickCutModelTest, StoredCaptionsLoadAndMuteTheSwearWordInThePlayer)
{
    const MediaClip clip = adopt(SpokenClip::path(), QStringLiteral("Spoken"));
    Transcript transcript;
    transcript.version = 1;
    transcript.timing = 2;
    transcript.language = QStringLiteral("en-US");
    transcript.engine = QStringLiteral("pocketsphinx");
    transcript.coveredStart = 0;
    transcript.coveredEnd = SpokenClip::seconds;
    transcript.words = SpokenClip::words();
    // The transcript is written into the clip's media folder before the model opens, so
    // prepareCaptions in load finds it.
    TranscriptStore().save(transcript, app->library()->store().mediaDirectory(clip.id));

    QuickCutModel& model = open(clip, 0, SpokenClip::seconds);
    load(model, clip);
    EXPECT_TRUE(model.captions()->isOn());
    EXPECT_TRUE(player.silenced().isEmpty());
    CaptionStyle style = model.captions()->style();
    style.censorsSwearing = true;
    model.captions()->setStyle(style);
    // Turning on censorsSwearing mutes one span in the player, covering the word near 1.5 s.
    ASSERT_EQ(player.silenced().size(), 1);
    EXPECT_LT(player.silenced().first().start, 1.5);
    EXPECT_GT(player.silenced().first().end, 1.5);
    // The user's own lists count at once: allowing the word unmutes it.
    preferences.setValue(Preferences::censorAllowed, QStringLiteral("shit"));
    EXPECT_TRUE(player.silenced().isEmpty());
}

// A face search reading a file that never delivers (a named pipe nobody
// writes): closing the window ends its ffmpeg at once instead of waiting.
TEST_F(QuickCutModelTest, ClosingDuringAStalledFaceSearchIsImmediate)
{
    const MediaClip clip = adopt(TestSupport::silentVideo(4, 640, 360), QStringLiteral("Stalled"));
    // The clip's enrichment must be over before the file is swapped, so only the face search below
    // is found reading the pipe.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return app->library()->pendingEnrichments() == 0; }, 60000));
    const QString stalled = clip.filePath();
    ASSERT_TRUE(QFile::remove(stalled));
    // mkfifo puts a named pipe at the clip's path. Opening it for reading blocks until a writer
    // opens it, and no one ever does.
    ASSERT_EQ(mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);

    QuickCutModel& model = open(clip, 0, 4, false);
    model.setReframe(portrait());
    ASSERT_TRUE(model.isFindingFace());
    // The wait ends once a process whose command line holds the pipe's path shows up: the search's
    // reader is running and stuck.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::processTableContains(stalled); }, 20000));
    QElapsedTimer closing;
    closing.start();
    // Destroying the last opened model is the close. It must return within 500 ms, and its process
    // must be gone within 3 s.
    models.pop_back();
    EXPECT_LT(closing.elapsed(), 500);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !TestSupport::processTableContains(stalled); }, 3000));
}

// The face search a vertical framing waits for goes before side work: with a
// listen running (urgent work) and every thread of the jobs' pool held by
// side work waiting on its programs, it starts at once, and its programs
// are not lowered. The file never delivers (a named pipe), so the search's
// first program stays there to be looked at.
TEST_F(QuickCutModelTest, TheFaceSearchAFramingWaitsForGoesBeforeSideWork)
{
    const MediaClip clip = adopt(TestSupport::silentVideo(4, 640, 360), QStringLiteral("Waited for"));
    ASSERT_TRUE(waitUntil([this] { return app->library()->pendingEnrichments() == 0; }, 60000));
    const QString stalled = clip.filePath();
    ASSERT_TRUE(QFile::remove(stalled));
    ASSERT_EQ(mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);

    struct PoolHeld {
        std::atomic_bool released = false;
        QList<QFuture<void>> jobs;
        PoolHeld()
        {
            // One polling loop per thread of Async::pool fills the pool, so any further pool work
            // would queue behind these until they are released.
            for (int i = 0; i < Async::pool().maxThreadCount(); ++i)
                jobs << Async::background([this] {
                    while (!released)
                        QThread::msleep(10);
                });
        }
        ~PoolHeld()
        {
            // Setting the flag first lets each loop end, so the waits that follow return.
            released = true;
            for (const QFuture<void>& job : std::as_const(jobs))
                waitFor(job, 10000);
        }
    } pool;
    // The listen in progress is held as urgent work for the rest of the test.
    const WorkPriority::UrgentWork listening;

    QuickCutModel& model = open(clip, 0, 4, false);
    model.setReframe(portrait());
    ASSERT_TRUE(model.isFindingFace());
    std::optional<qint64> reader;
    ASSERT_TRUE(waitUntil([&] { return (reader = TestSupport::processWith(stalled)).has_value(); }, 20000));
    // getpriority may return -1 as a real niceness, so errno is cleared before the call and
    // checked after it to tell a failure apart.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(*reader));
    ASSERT_EQ(errno, 0);
    EXPECT_LT(niceness, WorkPriority::sideNiceness) << "lowered as side work";
    // Closing ends it at once, as any search.
    models.pop_back();
    EXPECT_TRUE(waitUntil([&] { return !TestSupport::processTableContains(stalled); }, 3000));
}

} // namespace
