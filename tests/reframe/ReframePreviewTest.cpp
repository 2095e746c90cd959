#include "reframe/ReframePreview.h"

#include "TestSupport.h"
#include "kit/Async.h"

#include <QPainter>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <thread>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A 1920 × 1080 frame, red on its left half and blue on its right.
QImage halves()
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.fillRect(0, 0, 960, 1080, Qt::red);
    painter.fillRect(960, 0, 960, 1080, Qt::blue);
    return frame;
}

QImage solid(QColor colour)
{
    QImage frame(320, 180, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

Reframe portraitFill(double centreX)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.fill = {centreX, 0.5, 1};
    return reframe;
}

QRgb middle(const QImage& picture)
{
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

TEST(ReframePreview, IdleUntilConfigured)
{
    ReframePreview preview;
    EXPECT_TRUE(preview.outputSize().isEmpty());
    EXPECT_FALSE(preview.isReady());
    EXPECT_FALSE(preview.lastDrawn().reframe);
    EXPECT_EQ(preview.lastDrawn().count, 0);
    preview.showFrame(halves());
    preview.update(portraitFill(0.2));
    EXPECT_FALSE(TestSupport::waitUntil([&] { return preview.isReady(); }, 200));
    EXPECT_TRUE(preview.picture().isNull());
}

TEST(ReframePreview, DrawsFramesAndRedrawsAChangedFramingAtOnce)
{
    ReframePreview preview;
    QSignalSpy sizes(&preview, &ReframePreview::outputSizeChanged);
    preview.configure(QSizeF(1920.7, 1080.2), portraitFill(0.2));
    EXPECT_EQ(preview.outputSize(), QSize(1080, 1920));
    EXPECT_FALSE(preview.isReady());

    preview.showFrame(halves());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview.isReady(); }));
    EXPECT_EQ(preview.picture().size(), QSize(1080, 1920));
    EXPECT_EQ(middle(preview.picture()), qRgb(255, 0, 0));
    EXPECT_EQ(preview.lastDrawn().reframe, portraitFill(0.2));
    EXPECT_EQ(preview.lastDrawn().count, 1);

    // The paused picture follows a moved box without a new frame.
    preview.update(portraitFill(0.8));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview.lastDrawn().count == 2; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return middle(preview.picture()) == qRgb(0, 0, 255); }));
    EXPECT_EQ(preview.outputSize(), QSize(1080, 1920));
    EXPECT_EQ(sizes.count(), 1);

    // Another canvas changes the result's size.
    preview.update(portraitFill(0.8).on(CanvasShape::square));
    EXPECT_EQ(preview.outputSize(), QSize(1080, 1080));
    EXPECT_EQ(sizes.count(), 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview.picture().size() == QSize(1080, 1080); }));
    EXPECT_TRUE(preview.isReady());
}

TEST(ReframePreview, TheNewestFrameWins)
{
    ReframePreview preview;
    preview.configure(QSizeF(320, 180), portraitFill(0.5));
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (const QColor& colour : colours)
        preview.showFrame(solid(colour));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return middle(preview.picture()) == QColor(Qt::magenta).rgb(); }));
    // Frames that were overtaken while another was drawn are skipped.
    TestSupport::waitUntil([] { return false; }, 100);
    EXPECT_LE(preview.lastDrawn().count, colours.size());
    EXPECT_EQ(middle(preview.picture()), QColor(Qt::magenta).rgb());
}

TEST(ReframePreview, DetachingForgetsTheFileAndDropsAFrameInFlight)
{
    ReframePreview preview;
    preview.configure(QSizeF(1920, 1080), portraitFill(0.2));
    preview.showFrame(halves());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview.isReady(); }));

    preview.detach();
    EXPECT_FALSE(preview.isReady());
    EXPECT_FALSE(preview.lastDrawn().reframe);
    EXPECT_EQ(preview.lastDrawn().count, 0);
    EXPECT_EQ(preview.outputSize(), QSize(1080, 1920));
    EXPECT_FALSE(preview.picture().isNull());

    // A frame being drawn when the preview detaches never shows.
    preview.configure(QSizeF(1920, 1080), portraitFill(0.8));
    preview.showFrame(halves());
    preview.detach();
    EXPECT_FALSE(TestSupport::waitUntil([&] { return preview.isReady(); }, 300));
    EXPECT_EQ(middle(preview.picture()), qRgb(255, 0, 0));
    preview.showFrame(halves());
    EXPECT_FALSE(TestSupport::waitUntil([&] { return preview.isReady(); }, 100));
}

// A window closing while its result is drawn never waits for the drawing:
// here every thread of the jobs' pool is busy, so the frame cannot even
// start, and the preview goes at once. The drawing still ends by itself.
TEST(ReframePreview, DiesAtOnceWhileAFrameIsBeingDrawn)
{
    std::atomic_bool released = false;
    QList<QFuture<void>> holders;
    for (int i = 0; i < Async::pool().maxThreadCount(); ++i)
        holders << Async::background([&released] {
            while (!released)
                QThread::msleep(5);
        });
    // Should the preview wait after all, the pool is let go in a while.
    std::thread letGo([&released] {
        QThread::msleep(3000);
        released = true;
    });

    auto preview = std::make_unique<ReframePreview>();
    preview->configure(QSizeF(1920, 1080), portraitFill(0.2));
    preview->showFrame(halves());
    ASSERT_TRUE(preview->isDrawing());
    QElapsedTimer clock;
    clock.start();
    preview.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "the drawing was waited for";

    letGo.join();
    for (QFuture<void>& holder : holders)
        holder.waitForFinished();
    Async::pool().waitForDone(10000);
    // The drawn picture's way back to the dead preview is dropped.
    TestSupport::waitUntil([] { return false; }, 100);
}

} // namespace
