/*
 * Drives a PlayerController with real clips and checks both what it publishes and what the engine
 * shows or plays. The controller keeps a published playhead, currentTime, clamped to the loaded
 * length. It also keeps a selection given by stopAt and restartAt, and a list of silenced
 * stretches turned into an audio filter on its MediaPlayer. load resets the playhead and the
 * silence but keeps the selection. Pictures are checked by reading the frame number painted into a
 * PlayerView grab, and sound by recording what was played to a wave file.
 */
#include "core/captions/CensorFilter.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using TestSupport::waitUntil;

namespace {

// Sends audio to the null output so playback runs without audible sound.
MediaPlayer::Options silentOutput()
{
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    return options;
}

// A controller with a clip loaded and its picture showing.
struct LoadedPlayer {
    PlayerController controller{silentOutput()};
    double length = 0;

    explicit LoadedPlayer(const QString& path)
    {
        // The length comes from probing the file and is passed to load, which clamps seeks against
        // it.
        length = TestSupport::probeDuration(path);
        controller.load(PlaybackSource::file(path), length);
    }

    bool waitForOpen()
    {
        // The player counts as open once it has produced its first frame; up to 15 s is allowed.
        return waitUntil([this] { return controller.player()->frameCount() > 0; }, 15000);
    }
};

} // namespace

// ---- Exact seeking ----

class ExactSeek : public ::testing::TestWithParam<int> {};

TEST_P(ExactSeek, PausedSeekToAFrameStartPaintsThatFrame)
{
    const QString clip = PlaybackSupport::frameNumberedVideo(4);
    ASSERT_FALSE(clip.isEmpty());
    LoadedPlayer player(clip);
    PlayerView view;
    view.resize(320, 240);
    view.setPlayer(&player.controller);
    ASSERT_TRUE(player.waitForOpen());

    const int frame = GetParam();
    // The numbered clip runs at 30 frames a second, so frame n starts at n / 30 s. The published
    // time equals the target at once, before the engine has landed.
    const double target = frame / 30.0;
    player.controller.seek(target);
    EXPECT_DOUBLE_EQ(player.controller.currentTime(), target);

    int shown = -1;
    const bool landed = waitUntil(
        [&] {
            const QImage picture = view.grab().toImage();
            shown = PlaybackSupport::readFrameNumber(
                picture, PlayerView::pictureRect(player.controller.player()->currentFrame().size(), picture.rect()));
            return shown == frame;
        },
        5000);
    EXPECT_TRUE(landed) << "asked for frame " << frame << ", painted " << shown;
    // It stays there: nothing later paints another frame while paused.
    QTest::qWait(150);
    const QImage picture = view.grab().toImage();
    EXPECT_EQ(PlaybackSupport::readFrameNumber(picture, PlayerView::pictureRect(QSizeF(320, 240), picture.rect())), frame);
}

// Includes frames on both sides of the 1 s and 2 s boundaries, and 119, the last frame of the 4 s
// clip at 30 frames a second.
INSTANTIATE_TEST_SUITE_P(Frames, ExactSeek, ::testing::Values(0, 1, 15, 29, 30, 31, 44, 59, 61, 89, 100, 119));

// ---- Seek clamping (the rule's cases: tests/core/library) ----

TEST(PlayerController, ASeekPastTheEndIsPublishedClampedAndTheEngineLandsThere)
{
    LoadedPlayer player(PlaybackSupport::frameNumberedVideo(4));
    // The clip is loaded again with an explicit 4 s, so the clamp does not depend on the probed
    // length.
    player.controller.load(PlaybackSource::file(PlaybackSupport::frameNumberedVideo(4)), 4.0);
    ASSERT_TRUE(player.waitForOpen());
    player.controller.seek(45);
    EXPECT_DOUBLE_EQ(player.controller.currentTime(), 4);
    // The engine itself must reach 4 s within 0.05 s, not just the published value.
    EXPECT_TRUE(waitUntil([&] { return std::abs(player.controller.player()->position() - 4) < 0.05; }, 5000));
}

TEST(PlayerController, WithoutALengthEverySeekGoesToZero)
{
    PlayerController controller(silentOutput());
    // Both with nothing loaded and with a zero length, every target is clamped to 0.
    controller.seek(12);
    EXPECT_EQ(controller.currentTime(), 0);
    controller.load(PlaybackSource::file(PlaybackSupport::frameNumberedVideo(4)), 0);
    controller.seek(2);
    EXPECT_EQ(controller.currentTime(), 0);
}

// ---- Playing a selection ----

// The rule's cases: tests/core/library. Here: the engine plays on from where
// play() put the playhead.
TEST(PlayerController, PlayAtTheStopPointRestartsTheEngineAtTheRestartPoint)
{
    LoadedPlayer player(PlaybackSupport::frameNumberedVideo(4));
    player.controller.load(PlaybackSource::file(PlaybackSupport::frameNumberedVideo(4)), 4.0);
    ASSERT_TRUE(player.waitForOpen());
    player.controller.stopAt = 2.0;
    player.controller.restartAt = 1.0;
    // With the playhead at 1.96 s, just short of stopAt 2.0, play() counts it as at the stop point
    // and publishes restartAt, 1.0, at once.
    player.controller.seek(1.96);
    player.controller.play();
    EXPECT_DOUBLE_EQ(player.controller.currentTime(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return player.controller.isPlaying(); }, 5000));
    // The first time reports continue from there.
    double firstReport = -1;
    QObject::connect(&player.controller, &PlayerController::currentTimeChanged, [&](double t) {
        if (firstReport < 0)
            firstReport = t;
    });
    ASSERT_TRUE(waitUntil([&] { return firstReport >= 0; }, 5000));
    // The first report after play must lie between 0.98 and 1.4 s, which shows the engine really
    // started from 1.0.
    EXPECT_GE(firstReport, 1.0 - 0.02);
    EXPECT_LT(firstReport, 1.0 + 0.4);
}

TEST(PlayerController, PlaybackPausesAtTheStopPointAndReplaysTheSelection)
{
    LoadedPlayer player(PlaybackSupport::frameNumberedVideo(4));
    PlayerView view;
    view.resize(320, 240);
    view.setPlayer(&player.controller);
    ASSERT_TRUE(player.waitForOpen());
    player.controller.stopAt = 1.0;
    player.controller.restartAt = 0.5;
    player.controller.seek(0.5);
    player.controller.play();
    ASSERT_TRUE(waitUntil([&] { return player.controller.isPlaying(); }, 5000));
    // Playing from 0.5 s, the controller pauses by itself at stopAt and publishes exactly 1.0.
    ASSERT_TRUE(waitUntil([&] { return !player.controller.isPlaying(); }, 5000));
    EXPECT_DOUBLE_EQ(player.controller.currentTime(), 1.0);
    // The picture is the stop point's frame.
    EXPECT_TRUE(waitUntil(
        [&] {
            // At 30 frames a second, the stop point's frame is number 30.
            const QImage picture = view.grab().toImage();
            return PlaybackSupport::readFrameNumber(picture, PlayerView::pictureRect(QSizeF(320, 240), picture.rect()))
                   == 30;
        },
        3000));

    // Play again: the selection replays from the restart point.
    player.controller.play();
    EXPECT_DOUBLE_EQ(player.controller.currentTime(), 0.5);
    ASSERT_TRUE(waitUntil([&] { return player.controller.isPlaying(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !player.controller.isPlaying(); }, 5000));
    EXPECT_DOUBLE_EQ(player.controller.currentTime(), 1.0);
}

TEST(PlayerController, ReportsThatAreNotFiniteOrWithoutAnItemChangeNothing)
{
    PlayerController controller(silentOutput());
    // With no item loaded, a tick is ignored.
    controller.tick(1.5);
    EXPECT_EQ(controller.currentTime(), 0);
    controller.load(PlaybackSource::file(PlaybackSupport::frameNumberedVideo(4)), 4.0);
    controller.tick(std::numeric_limits<double>::infinity());
    controller.tick(std::numeric_limits<double>::quiet_NaN());
    // Infinite and NaN reports leave the playhead at 0; only the finite 1.5 is taken.
    EXPECT_EQ(controller.currentTime(), 0);
    controller.tick(1.5);
    EXPECT_EQ(controller.currentTime(), 1.5);
}

TEST(PlayerController, TimeIsReportedAboutThirtyTimesASecondWhilePlaying)
{
    LoadedPlayer player(PlaybackSupport::frameNumberedVideo(4));
    ASSERT_TRUE(player.waitForOpen());
    QSignalSpy reports(&player.controller, &PlayerController::currentTimeChanged);
    player.controller.play();
    ASSERT_TRUE(waitUntil([&] { return player.controller.isPlaying(); }, 5000));
    reports.clear();
    QTest::qWait(1000);
    // Between 20 and 40 reports must arrive in one second of playing.
    EXPECT_GE(reports.count(), 20);
    EXPECT_LE(reports.count(), 40);
    // They advance with playback.
    EXPECT_GT(reports.last().at(0).toDouble(), reports.first().at(0).toDouble() + 0.5);
}

TEST(PlayerController, LoadKeepsTheSelectionAndResetsThePlayheadAndMutes)
{
    LoadedPlayer player(PlaybackSupport::frameNumberedVideo(4));
    player.controller.stopAt = 2;
    player.controller.restartAt = 1;
    player.controller.seek(3);
    // A silenced stretch sets an audio filter on the player, which the following load must clear.
    player.controller.silence({{1.0, 2.0}}, 0.02);
    EXPECT_FALSE(player.controller.player()->audioFilter().isEmpty());
    QSignalSpy durations(&player.controller, &PlayerController::durationChanged);
    player.controller.load(PlaybackSource::file(PlaybackSupport::frameNumberedVideo(4)), 3.5);
    EXPECT_EQ(player.controller.currentTime(), 0);
    EXPECT_EQ(player.controller.duration(), 3.5);
    // load emits durationChanged exactly once for the new 3.5 s length.
    EXPECT_EQ(durations.count(), 1);
    EXPECT_EQ(player.controller.stopAt, 2.0);
    EXPECT_EQ(player.controller.restartAt, 1.0);
    EXPECT_TRUE(player.controller.silenced().isEmpty());
    EXPECT_TRUE(player.controller.player()->audioFilter().isEmpty());
}

TEST(PlayerController, SilenceIsRememberedOnlyWithAnItemAndClearedByAnEmptyList)
{
    PlayerController controller(silentOutput());
    // With no item, the stretch is dropped and no filter is set.
    controller.silence({{5, 6}}, 0.02);
    EXPECT_TRUE(controller.silenced().isEmpty());
    EXPECT_TRUE(controller.player()->audioFilter().isEmpty());

    controller.load(PlaybackSource::file(PlaybackSupport::frameNumberedVideo(4)), 4);
    controller.silence({{5, 6}}, 0.02);
    EXPECT_EQ(controller.silenced(), (QList<CensorSpan>{{5, 6}}));
    // The filter is exactly previewAudioFilter's output: a lavfi graph whose asetnsamples stage
    // splits the sound into 48-sample frames, followed by CensorFilter's volume expression for the
    // same stretches and ramp.
    EXPECT_EQ(controller.player()->audioFilter(),
              PlayerController::previewAudioFilter({{5, 6}}, 0.02));
    EXPECT_TRUE(controller.player()->audioFilter().startsWith(QStringLiteral("lavfi=[asetnsamples=n=48:p=0,volume=")));
    EXPECT_TRUE(controller.player()->audioFilter().contains(CensorFilter::volumeExpression({{5, 6}}, 0.02)));
    controller.silence({}, 0.02);
    EXPECT_TRUE(controller.silenced().isEmpty());
    EXPECT_TRUE(controller.player()->audioFilter().isEmpty());
    // Stretches without finite, ordered bounds never reach the filter.
    controller.silence({{std::numeric_limits<double>::quiet_NaN(), 1}, {3, 2}}, 0.02);
    EXPECT_TRUE(controller.player()->audioFilter().isEmpty());
}

TEST(PlayerController, InvalidateStopsReportsAndEmptiesThePlayer)
{
    LoadedPlayer player(PlaybackSupport::frameNumberedVideo(4));
    ASSERT_TRUE(player.waitForOpen());
    player.controller.play();
    ASSERT_TRUE(waitUntil([&] { return player.controller.isPlaying(); }, 5000));
    // invalidate drops the item while it is playing; afterwards no time reports arrive for 300 ms.
    player.controller.invalidate();
    EXPECT_FALSE(player.controller.player()->hasItem());
    QSignalSpy reports(&player.controller, &PlayerController::currentTimeChanged);
    QTest::qWait(300);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_FALSE(player.controller.isPlaying());
    // Still usable for seeking and publishing.
    player.controller.seek(1);
    EXPECT_EQ(player.controller.currentTime(), 1);
}

TEST(PlayerController, AFileThatCannotBeOpenedIsReportedAndNeverPlays)
{
    const QString bogus = QDir::tempPath() + QStringLiteral("/not-media.mp4");
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a video");
    file.close();
    PlayerController controller(silentOutput());
    // The failure arrives through the MediaPlayer's itemFailed signal, not through the controller.
    QSignalSpy failures(controller.player(), &MediaPlayer::itemFailed);
    controller.load(PlaybackSource::file(bogus), 4);
    controller.play();
    EXPECT_TRUE(waitUntil([&] { return failures.count() > 0; }, 5000));
    EXPECT_FALSE(controller.isPlaying());
}

// ---- Muting while listening ----

TEST(PlayerController, SilenceMutesTheRangeWithShortRampsInTheSoundPlayed)
{
    // A steady 3 kHz tone: sixteen samples a period, so every millisecond
    // holds whole periods and its peak is the gain at that moment.
    const QString tone = TestSupport::makeMedia(
        QStringLiteral("tone-3k.wav"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=3000:sample_rate=48000:duration=3.4"), QStringLiteral("-c:a"),
         QStringLiteral("pcm_s16le")});
    ASSERT_FALSE(tone.isEmpty());
    // The pcm output writes what was played into this wave file.
    const QString written = QDir::tempPath() + QStringLiteral("/played.wav");
    {
        MediaPlayer::Options options;
        options.audioOutput = QStringLiteral("pcm");
        options.audioFile = written;
        PlayerController controller(options);
        controller.load(PlaybackSource::file(tone), 3.4);
        controller.silence({{2.0, 3.0}}, 0.02);
        controller.play();
        ASSERT_TRUE(waitUntil([&] { return controller.isPlaying(); }, 5000));
        ASSERT_TRUE(waitUntil([&] { return !controller.isPlaying(); }, 10000));
    }
    // The controller was destroyed at the end of the block above, before the recording is read.
    const PlaybackSupport::Wave wave = PlaybackSupport::readWave(written);
    ASSERT_GT(wave.sampleRate, 0);
    // At least 3.2 s of the 3.4 s tone must have been recorded.
    ASSERT_GT(wave.samples.size(), wave.sampleRate * 3.2);

    // The peak of the millisecond that starts at the given time.
    const auto peak = [&wave](double seconds) {
        // peak(t) scans sampleRate / 1000 samples from the rounded start, which is 48 at 48 kHz,
        // and returns their largest magnitude.
        const qsizetype from = qsizetype(std::llround(seconds * wave.sampleRate));
        float result = 0;
        for (qsizetype i = from; i < from + wave.sampleRate / 1000 && i < wave.samples.size(); ++i)
            result = std::max(result, std::abs(wave.samples[i]));
        return result;
    };
    float full = 0;
    // The reference level is the loudest millisecond between 0.5 and 1.5 s, well away from the
    // muted stretch.
    for (double t = 0.5; t < 1.5; t += 0.001)
        full = std::max(full, peak(t));
    ASSERT_GT(full, 0.05f);

    // Silent from 2.00 to 3.00 s.
    float loudestInside = 0;
    for (double t = 2.0; t < 3.0; t += 0.001)
        loudestInside = std::max(loudestInside, peak(t));
    // Inside the stretch, every millisecond must stay below 0.2 % of that level.
    EXPECT_LT(loudestInside, full * 0.002f);
    // Full sound well before and after.
    EXPECT_NEAR(peak(1.95) / full, 1.0, 0.05);
    EXPECT_NEAR(peak(3.06) / full, 1.0, 0.05);
    // Straight ramps over 1.98–2.00 and 3.00–3.02.
    const struct {
        double at;
        double gain;
    } ramp[] = {{1.976, 1.0}, {1.985, 0.75}, {1.990, 0.5}, {1.995, 0.25},
                {3.005, 0.25}, {3.010, 0.5}, {3.015, 0.75}, {3.024, 1.0}};
    // Each ramp is straight over 20 ms. The gain falls as (2.0 − t) / 0.02, so 1.985 gives 0.75,
    // and rises as (t − 3.0) / 0.02, so 3.005 gives 0.25. The points 1.976 and 3.024 lie outside
    // the ramps, at full gain.
    for (const auto& point : ramp)
        EXPECT_NEAR(peak(point.at) / full, point.gain, 0.1) << "at " << point.at;
}
