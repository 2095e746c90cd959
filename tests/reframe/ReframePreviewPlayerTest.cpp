#include "library/PlayerController.h"
#include "reframe/ReframePreview.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

MediaPlayer::Options silentOutput()
{
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    return options;
}

// The blur layout shows the whole source, so the frame number can be read
// from the result as well as from the source.
Reframe blurred()
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.style = Reframe::Style::blur;
    return reframe;
}

int resultNumber(const ReframePreview& preview)
{
    const PixelRect panel = LayoutPlan::make(blurred(), 320, 240).panels.first().destination;
    return PlaybackSupport::readFrameNumber(preview.picture(),
                                            QRectF(double(panel.x), double(panel.y), double(panel.width),
                                                   double(panel.height)));
}

int sourceNumber(PlayerController& player)
{
    const QImage frame = player.player()->currentFrame();
    return PlaybackSupport::readFrameNumber(frame, QRectF(frame.rect()));
}

TEST(ReframePreviewWithPlayer, DrawsTheLeadersFramesWithoutDrift)
{
    const QString clip = PlaybackSupport::frameNumberedVideo(4);
    ASSERT_FALSE(clip.isEmpty());
    PlayerController player(silentOutput());
    player.load(PlaybackSource::file(clip), TestSupport::probeDuration(clip));
    ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 15000));

    ReframePreview preview;
    preview.configure(&player, QSizeF(320, 240), blurred());
    ASSERT_TRUE(waitUntil([&] { return preview.isReady(); }));
    EXPECT_EQ(preview.picture().size(), QSize(1080, 1920));
    EXPECT_EQ(resultNumber(preview), sourceNumber(player));

    // A paused seek: the result shows the very frame the source shows.
    player.seek(1.5);
    ASSERT_TRUE(waitUntil([&] { return sourceNumber(player) == 45; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return resultNumber(preview) == 45; }, 5000));

    // Playing and pausing: the result ends on the source's last frame.
    const int drawnBefore = preview.lastDrawn().count;
    player.play();
    ASSERT_TRUE(waitUntil([&] { return sourceNumber(player) > 60; }, 10000));
    player.player()->pause();
    ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }, 5000));
    EXPECT_GT(preview.lastDrawn().count, drawnBefore + 5);
    // A frame decoded before the pause may still arrive: the result follows
    // the source to whatever it ends on.
    EXPECT_TRUE(waitUntil([&] { return resultNumber(preview) == sourceNumber(player); }, 5000))
        << resultNumber(preview) << " " << sourceNumber(player);

    // Detached, the preview draws no more of the player's frames.
    preview.detach();
    player.seek(0.5);
    ASSERT_TRUE(waitUntil([&] { return sourceNumber(player) == 15; }, 10000));
    EXPECT_EQ(preview.lastDrawn().count, 0);
    EXPECT_FALSE(preview.isReady());
}

TEST(ReframePreviewWithPlayer, APhoneClipIsFramedUpright)
{
    const QString clip = PlaybackSupport::quarteredVideo(270);
    ASSERT_FALSE(clip.isEmpty());
    PlayerController player(silentOutput());
    player.load(PlaybackSource::file(clip), TestSupport::probeDuration(clip));
    ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 15000));

    ReframePreview preview;
    preview.configure(&player, QSizeF(240, 320), blurred());
    player.play();
    ASSERT_TRUE(waitUntil([&] { return preview.isReady() && preview.lastDrawn().count > 5; }, 15000));
    const PixelRect panel = LayoutPlan::make(blurred(), 240, 320).panels.first().destination;
    const QImage whole = preview.picture().copy(int(panel.x), int(panel.y), int(panel.width), int(panel.height));
    EXPECT_EQ(PlaybackSupport::quarters(whole).toStdString(), "red yellow black green");
}

} // namespace
