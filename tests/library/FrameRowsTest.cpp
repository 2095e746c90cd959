// Frames whose rows do not fill whole 64-byte blocks (360 pixels of 4 bytes)
// are rendered into buffers with padded rows: the picture must come out
// whole, row for row, and nothing may be written past the buffer.
#include "library/PlayerController.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRows, APictureWithUnpaddedRowsComesOutWholeFrameAfterFrame)
{
    const QString clip = TestSupport::makeMedia(
        QStringLiteral("quarters-360.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=360x240:r=25:d=2"), QStringLiteral("-vf"),
         QStringLiteral("format=rgb24,geq=r='255*lt(X,W/2)':g='255*lt(Y,H/2)':b=0,format=yuv420p"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast")});
    ASSERT_FALSE(clip.isEmpty());
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    PlayerController controller(options);
    controller.load(PlaybackSource::file(clip), TestSupport::probeDuration(clip));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return controller.player()->frameCount() > 0; }, 15000));
    controller.play();
    const quint64 before = controller.player()->frameCount();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return controller.player()->frameCount() >= before + 10; }, 15000));

    const QImage frame = controller.player()->currentFrame();
    EXPECT_EQ(frame.size(), QSize(360, 240));
    EXPECT_EQ(PlaybackSupport::quarters(frame).toStdString(), "yellow green red black");
}

} // namespace
