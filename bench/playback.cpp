// Playback engine figures: seek latency (from the seek command to the
// requested frame painted in a view) and the CPU share of playing 1080p30.
// Run by hand: ./build/bench/bench_playback
#include "library/PlayerController.h"
#include "library/PlayerView.h"

#include "BenchSupport.h"
#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sums the user and system CPU time of the whole process, all threads included, in seconds. The
// microsecond parts are added before dividing, so 400000 and 700000 µs give 1.1 s. Only the
// difference between two calls is used, so the starting point does not matter.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept, so the bench can run under a real
    // display; otherwise it falls back to offscreen, which has to be set before QApplication is
    // built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An empty path means no numbered test clip could be had, and the run ends with status 1.
    const QString clip = numberedFullHd();
    if (clip.isEmpty())
        return 1;

    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    PlayerController controller(options);
    PlayerView view;
    view.resize(960, 540);
    view.setPlayer(&controller);
    view.show();
    controller.load(PlaybackSource::file(clip), 8.0);
    // Seeks and playback need the clip opened; this waits up to 20 s for the first decoded frame.
    TestSupport::waitUntil([&] { return controller.player()->frameCount() > 0; }, 20000);

    // Seek latency.
    int painted = -1;
    // Each new frame is painted at once with a synchronous repaint, and the number drawn into the
    // frame's top strip is read back. The strip height is 40 × 4.5 = 180 px per 1080 px of
    // picture, scaled to the real frame height. Seek latency therefore runs up to a painted frame.
    QObject::connect(&controller, &PlayerController::frameChanged, &view, [&] {
        view.repaint();
        const QImage frame = controller.player()->currentFrame();
        painted = PlaybackSupport::readFrameNumber(frame, QRectF(0, 0, frame.width(), frame.height() * 40.0 / 1080 * 4.5));
    });
    std::vector<double> latencies;
    int misses = 0;
    // The fixed seed gives every run the same 40 seek targets, so runs can be compared.
    QRandomGenerator random(7);
    for (int i = 0; i < 40; ++i) {
        // This draws a frame from 0 to 234, and dividing by 30 fps gives the time in seconds, so
        // frame 90 is 3.0 s.
        const int frame = random.bounded(0, 235);
        // Cleared before each seek so a number left by the last seek cannot count.
        painted = -1;
        QElapsedTimer clock;
        clock.start();
        controller.seek(frame / 30.0);
        // A seek counts only when exactly the requested frame is read within 5 s; a wrong frame or
        // a timeout is a miss.
        if (TestSupport::waitUntil([&] { return painted == frame; }, 5000))
            latencies.push_back(clock.nsecsElapsed() / 1e6);
        else
            ++misses;
    }
    // Skipped when every seek missed, so no statistics are taken over an empty set.
    if (!latencies.empty())
        std::printf("seek to a random frame of 1080p30 (keyframe every 1 s), command to painted frame, %zu seeks:\n"
                    "  median %.1f ms, p90 %.1f ms, max %.1f ms, wrong or missing frames %d\n",
                    latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.9),
                    percentile(latencies, 1.0), misses);

    // CPU while playing.
    controller.seek(0);
    // Frame 0 must be painted before the CPU window opens, so this seek's decoding is not counted.
    TestSupport::waitUntil([&] { return painted == 0; }, 5000);
    const quint64 framesBefore = controller.player()->frameCount();
    controller.play();
    // CPU counting starts only once the controller reports playing, so start-up work is not
    // counted.
    TestSupport::waitUntil([&] { return controller.isPlaying(); }, 5000);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The window closes after 6 s of wall time, or earlier if playback stops, with a 10 s cap.
    TestSupport::waitUntil([&] { return wall.elapsed() >= 6000 || !controller.isPlaying(); }, 10000);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    // The CPU share can pass 100 % when several threads are busy: 9 s of CPU in 6 s prints 150 %.
    // The frame rate is the rise in frame count divided by the wall time.
    std::printf("playing 1080p30 with sound (null output) into a 960x540 view for %.1f s:\n"
                "  CPU %.0f %% of one core (all threads), %.1f frames painted per second\n",
                seconds, 100 * cpu / seconds, (controller.player()->frameCount() - framesBefore) / seconds);
    return 0;
}
