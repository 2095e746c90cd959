// Clips recorded on a phone carry a quarter turn in their metadata: playing
// them must show the picture upright, and must never bring the program down.
#include "library/PlayerController.h"
#include "library/PlayerView.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

// One turn: its degrees, the upright frame size to expect, and the colours of the four quarters as
// quarters() reports them.
struct Turn {
    int degrees;
    QSize shown;
    const char* quarters;
};

class RotatedPlayback : public ::testing::TestWithParam<Turn> {};

TEST_P(RotatedPlayback, PlaysUprightAtItsDisplaySize)
{
    const Turn turn = GetParam();
    const QString clip = PlaybackSupport::quarteredVideo(turn.degrees);
    // An empty path means the turned clip could not be made.
    ASSERT_FALSE(clip.isEmpty());
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    PlayerController controller(options);
    PlayerView view;
    view.resize(400, 400);
    view.setPlayer(&controller);
    controller.load(PlaybackSource::file(clip), TestSupport::probeDuration(clip));

    ASSERT_TRUE(waitUntil([&] { return controller.player()->frameCount() > 0; }, 15000));
    // The reported video size is already upright: 90 and 270 degrees swap 320×240 into 240×320.
    EXPECT_EQ(controller.player()->videoSize(), turn.shown) << controller.player()->videoSize().width() << "×"
                                                            << controller.player()->videoSize().height();
    controller.play();
    const quint64 before = controller.player()->frameCount();
    // After play() starts, ten more frames must arrive, so the check below looks at playback and
    // not only at the first decode.
    ASSERT_TRUE(waitUntil([&] { return controller.player()->frameCount() >= before + 10; }, 15000));

    const QImage frame = controller.player()->currentFrame();
    EXPECT_EQ(frame.size(), turn.shown);
    EXPECT_EQ(PlaybackSupport::quarters(frame).toStdString(), turn.quarters);
    const QImage painted = view.grab().toImage();
    // In the 400×400 view a 240×320 frame scales by 1.25 to 300×400 at x = 50; that area is
    // cropped and checked for the same quarters.
    EXPECT_EQ(PlaybackSupport::quarters(painted.copy(PlayerView::pictureRect(frame.size(), painted.rect()).toRect()))
                  .toStdString(),
              turn.quarters);

    // A seek while paused redraws the turned picture too.
    controller.player()->pause();
    controller.seek(0.5);
    const quint64 paused = controller.player()->frameCount();
    // A seek while paused must still bring in a new frame.
    ASSERT_TRUE(waitUntil([&] { return controller.player()->frameCount() > paused; }, 15000));
    EXPECT_EQ(PlaybackSupport::quarters(controller.player()->currentFrame()).toStdString(), turn.quarters);
}

INSTANTIATE_TEST_SUITE_P(Turns, RotatedPlayback,
                         ::testing::Values(Turn{0, QSize(320, 240), "yellow green red black"},
                                           Turn{90, QSize(240, 320), "green black yellow red"},
                                           Turn{180, QSize(320, 240), "black red green yellow"},
                                           Turn{270, QSize(240, 320), "red yellow black green"}),
                         [](const auto& info) { return "by" + std::to_string(info.param.degrees); });

} // namespace
