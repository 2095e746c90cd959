// The player views and the audio art, drawn offscreen.
#include "library/AudioArtView.h"
#include "library/ClipThumbnail.h"
#include "library/MediaClip.h"
#include "library/PlayerController.h"
#include "library/PlayerView.h"
#include "kit/ClipWindowController.h"
#include "kit/Theme.h"

#include "TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using TestSupport::countPixels;
using TestSupport::waitUntil;

// A window holding the player view shows the clip's picture.
TEST(PlayerView, AGrabOfTheWindowShowsTheClipsPicture)
{
    // Audio is sent to the "null" output, the same setting the other playback tests use.
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    PlayerController player(options);
    auto* view = new PlayerView;
    view->setPlayer(&player);
    // The 600×300 window is wider than the clip's shape, which leaves black margins beside the
    // picture for the last check.
    ClipWindowController controller(QStringLiteral("Clip"), QSize(600, 300), {}, view);
    controller.present(true);
    player.load(PlaybackSource::file(TestSupport::videoWithSound(2)), 2);
    // Seeking to the middle of the 2-second clip asks for a decoded frame to draw.
    player.seek(1.0);
    // Waits up to 15 s for the first decoded frame, so the grab does not catch an empty view.
    ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 15000));
    // The pause lets the event loop repaint the view after the frame has arrived.
    QTest::qWait(200);
    const QImage picture = controller.window()->grab().toImage();
    // The same fitting the view uses picks out just the picture, so the count below ignores the
    // black margins.
    const QRect area = PlayerView::pictureRect(player.player()->currentFrame().size(), view->geometry()).toRect();
    ASSERT_FALSE(area.isEmpty());
    const int colourful = countPixels(picture, area, [](QColor c) { return c.saturation() > 80 && c.value() > 60; });
    // More than a tenth of the picture's pixels must be saturated and not dark.
    EXPECT_GT(colourful, area.width() * area.height() / 10);
    // Beside the picture (the view is wider than the clip) it is black.
    EXPECT_EQ(picture.pixelColor(view->geometry().left() + 1, view->geometry().center().y()), QColor(Qt::black));
}

TEST(PlayerView, TheContextMenuIsTheOneSet)
{
    PlayerView view;
    QMenu menu;
    // A view starts with no context menu.
    EXPECT_EQ(view.contextMenu(), nullptr);
    view.setContextMenu(&menu);
    EXPECT_EQ(view.contextMenu(), &menu);
    // The same player set again is not replaced.
    PlayerController player;
    view.setPlayer(&player);
    // Setting the same player twice must leave it in place.
    view.setPlayer(&player);
    EXPECT_EQ(view.player(), &player);
}

TEST(PlayerView, PicturesAreFittedWholeAndCentred)
{
    // 1920×1080 in 760×600: the scale is min(760/1920, 600/1080) ≈ 0.396, giving a height of
    // 427.5, centred at (600 − 427.5) / 2 = 86.25.
    EXPECT_EQ(PlayerView::pictureRect(QSizeF(1920, 1080), QRectF(0, 0, 760, 600)), QRectF(0, 86.25, 760, 427.5));
    // 1080×1920 in 800×400: the height limits the scale to 400/1920, giving a width of 225,
    // centred at (800 − 225) / 2 = 287.5.
    EXPECT_EQ(PlayerView::pictureRect(QSizeF(1080, 1920), QRectF(0, 0, 800, 400)), QRectF(287.5, 0, 225, 400));
    // A picture with no size yields an empty rectangle instead of a division by zero.
    EXPECT_TRUE(PlayerView::pictureRect(QSizeF(0, 0), QRectF(0, 0, 800, 400)).isEmpty());
}

TEST(AudioArtView, AGrabShowsTheTitleAndTheWaveform)
{
    QImage wave(400, 60, QImage::Format_ARGB32_Premultiplied);
    wave.fill(Qt::transparent);
    {
        QPainter painter(&wave);
        // White bars 2 px wide, every 4 px, (x % 50) + 1 high around row 30; at x = 48 that is 49
        // px tall starting at row 6.
        for (int x = 0; x < 400; x += 4)
            painter.fillRect(QRect(x, 30 - (x % 50) / 2, 2, (x % 50) + 1), Qt::white);
    }
    auto* art = new AudioArtView;
    art->setTitle(QStringLiteral("Morning Podcast"));
    art->setWaveform(wave);
    art->setDuration(100);
    // 50 of 100 seconds played puts the play point at the middle of the bar, which the two colour
    // counts below split on.
    art->setCurrentTime(50);
    art->setShowsTransport(true);
    ClipWindowController controller(QStringLiteral("Audio"), QSize(660, 330), {}, art);
    controller.present(true);
    QTest::qWait(100);
    const QImage picture = controller.window()->grab().toImage();
    // The title is searched in a 36-px strip, 40 px above the bar, across the whole width of the
    // art view mapped into window coordinates.
    const QRect title = QRect(art->mapTo(controller.window(), QPoint(0, 0)), art->size());
    const QRectF bar = art->scrubBarRect();
    // Title: bright text above the bar.
    EXPECT_GT(countPixels(picture, QRect(title.left(), int(bar.top()) - 40, title.width(), 36),
                          [](QColor c) { return c.value() > 200 && c.saturation() < 40; }),
              40);
    // The played half of the wave in the accent colour, the rest faint white.
    const QColor accent = Theme::accent();
    // The left, played half must hold over 100 pixels within 12 degrees of the accent hue.
    EXPECT_GT(countPixels(picture, QRect(int(bar.left()), int(bar.top()), int(bar.width() / 2), int(bar.height())),
                          [&](QColor c) { return std::abs(c.hue() - accent.hue()) < 12 && c.saturation() > 100; }),
              100);
    // Starting 4 px past the middle keeps pixels at the play point itself out of the unplayed
    // half, which must hold no accent pixels.
    EXPECT_EQ(countPixels(picture,
                          QRect(int(bar.center().x()) + 4, int(bar.top()), int(bar.width() / 2) - 4, int(bar.height())),
                          [&](QColor c) { return std::abs(c.hue() - accent.hue()) < 12 && c.saturation() > 100; }),
              0);
}

// One row: the current time, the length, and the fraction of the bar expected as played.
struct PlayedCase {
    double current;
    double duration;
    double fraction;
};

class PlayedShare : public ::testing::TestWithParam<PlayedCase> {};

TEST_P(PlayedShare, IsClampedToTheBar)
{
    AudioArtView art;
    art.setCurrentTime(GetParam().current);
    art.setDuration(GetParam().duration);
    EXPECT_DOUBLE_EQ(art.playedFraction(), GetParam().fraction);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayedShare,
                         ::testing::Values(PlayedCase{5, 0, 0}, PlayedCase{5, 10, 0.5}, PlayedCase{15, 10, 1},
                                           PlayedCase{-2, 10, 0}, PlayedCase{5, -1, 0}));

TEST(AudioArtView, ClicksAndDragsOnTheBarScrubAndTheButtonToggles)
{
    AudioArtView art;
    // The size gives the bar and the button a layout, and show() lets the test mouse events reach
    // the widget.
    art.resize(660, 330);
    art.setDuration(60);
    art.setShowsTransport(true);
    QList<double> scrubs;
    int toggles = 0;
    art.onScrub = [&](double t) { scrubs << t; };
    art.onToggle = [&] { ++toggles; };
    art.show();
    const QRectF bar = art.scrubBarRect();
    // Pressing a quarter of the way along a 60-second bar scrubs to 15 s, within 0.2 s for pixel
    // rounding.
    QTest::mousePress(&art, Qt::LeftButton, Qt::NoModifier, QPoint(int(bar.left() + bar.width() / 4), int(bar.center().y())));
    // The move is built by hand with the left button held, so it counts as a drag; it ends 50 px
    // past the bar's right end.
    QMouseEvent drag(QEvent::MouseMove, QPointF(bar.right() + 50, bar.center().y()), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&art, &drag);
    QTest::mouseRelease(&art, Qt::LeftButton, Qt::NoModifier, QPoint(int(bar.right() + 50), int(bar.center().y())));
    // Exactly two scrubs, from the press and the drag, so the release adds none.
    ASSERT_EQ(scrubs.size(), 2);
    EXPECT_NEAR(scrubs[0], 15, 0.2);
    EXPECT_DOUBLE_EQ(scrubs[1], 60); // past the end: the length
    // A click in the middle of the play button toggles playback once.
    QTest::mouseClick(&art, Qt::LeftButton, Qt::NoModifier, art.playButtonRect().center().toPoint());
    EXPECT_EQ(toggles, 1);

    // Without the transport there is no button; with no length every click is 0.
    art.setShowsTransport(false);
    art.setDuration(0);
    EXPECT_TRUE(art.playButtonRect().isEmpty());
    scrubs.clear();
    QTest::mouseClick(&art, Qt::LeftButton, Qt::NoModifier, art.scrubBarRect().center().toPoint());
    // With a zero length, a click in the middle of the bar scrubs to 0.
    EXPECT_EQ(scrubs, QList<double>{0});
}

TEST(ClipThumbnail, WithoutAPictureAWhiteWaveformOnTheAudioGreen)
{
    MediaClip clip;
    clip.kind = MediaKind::audio;
    ClipThumbnail thumbnail(clip, QSize(40, 26));
    EXPECT_EQ(thumbnail.size(), QSize(40, 26));
    const QImage picture = thumbnail.grab().toImage();
    // At (6, 13), left of the waveform, the background is the audio clip colour.
    EXPECT_EQ(picture.pixelColor(6, 13).rgb(), Theme::audioClip().rgb());
    // The middle 16×14 area must hold a few bright, nearly grey waveform pixels.
    EXPECT_GT(countPixels(picture, QRect(12, 6, 16, 14), [](QColor c) { return c.value() > 200 && c.saturation() < 60; }),
              5);
}

TEST(ClipThumbnail, APictureOfAnotherShapeFillsTheFrame)
{
    MediaClip clip;
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    clip.thumbnail = wide;
    // A 4:1 picture in a square frame: fitting it whole would leave it about 20 px high in the
    // middle, so red rows near the top and bottom show that it was cropped to fill the frame.
    ClipThumbnail thumbnail(clip, QSize(80, 80));
    const QImage picture = thumbnail.grab().toImage();
    // Top and bottom rows inside the corners hold the picture, no bars.
    EXPECT_GT(picture.pixelColor(40, 2).red(), 150);
    EXPECT_GT(picture.pixelColor(40, 77).red(), 150);
}
