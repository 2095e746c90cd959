// Face search over a 60 s 1080p clip: the whole search, then its two halves
// (decoding the six frames, detecting faces in them), each run a few times.
// Run by hand: ./build/bench/bench_FaceFinderBench

#include "reframe/CascadeFaceDetector.h"
#include "reframe/FaceFinder.h"
#include "reframe/FrameSampler.h"
#include "shell/kit/BinaryManager.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int runs = 5;

// The face photograph over a moving test pattern, so the decoder has real
// work between key frames (x264's default of one every 250 frames).
QString benchClip()
{
    return TestSupport::makeMedia(
        QStringLiteral("bench-face-60s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=60"), QStringLiteral("-loop"), QStringLiteral("1"),
         QStringLiteral("-i"), TestSupport::sourcePath(QStringLiteral("tests/fixtures/astronaut.jpg")),
         QStringLiteral("-filter_complex"),
         QStringLiteral("[1:v]scale=600:600[photo];[0:v][photo]overlay=1200:300,format=yuv420p[out]"),
         QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-t"), QStringLiteral("60"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast")});
}

struct Timing {
    double best = 1e300;
    double total = 0;
    void add(double ms)
    {
        best = std::min(best, ms);
        total += ms;
    }
    double mean() const { return total / runs; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString clip = benchClip();
    const QString ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg).value_or(QString());
    if (clip.isEmpty() || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "no clip or no ffmpeg\n");
        return 1;
    }
    std::printf("clip: %s\n", qPrintable(clip));

    const FaceFinder finder(FaceFinder::cascadeDetector, ffmpeg);
    const QList<double> times = FaceFinder::sampleTimes(0, 60);
    Timing search, sampling, loading, detecting;
    std::optional<UnitRect> face;
    int pictures = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        face = finder.search(clip, 0, 60);
        search.add(timer.nsecsElapsed() / 1e6);

        timer.restart();
        const QList<QImage> frames = FrameSampler(ffmpeg).frames(clip, times, FaceFinder::maxPictureSide);
        sampling.add(timer.nsecsElapsed() / 1e6);
        pictures = static_cast<int>(frames.size());

        timer.restart();
        CascadeFaceDetector detector;
        loading.add(timer.nsecsElapsed() / 1e6);

        timer.restart();
        for (const QImage& frame : frames)
            detector.faces(frame);
        detecting.add(timer.nsecsElapsed() / 1e6);
    }

    std::printf("face: %s\n", face ? qPrintable(QStringLiteral("centre (%1, %2), width %3")
                                                    .arg(face->midX(), 0, 'f', 3)
                                                    .arg(face->midY(), 0, 'f', 3)
                                                    .arg(face->width, 0, 'f', 3))
                                  : "none");
    std::printf("%d runs, %d sampled frames per run (1280x720 pictures)\n", runs, pictures);
    std::printf("%-34s %10s %10s %16s\n", "", "best ms", "mean ms", "mean ms / frame");
    const auto row = [](const char* name, const Timing& timing, int perFrame) {
        std::printf("%-34s %10.1f %10.1f %16.1f\n", name, timing.best, timing.mean(),
                    perFrame > 0 ? timing.mean() / perFrame : 0.0);
    };
    row("whole search", search, FaceFinder::sampleCount);
    row("ffmpeg: seek, decode, PNG, read", sampling, FaceFinder::sampleCount);
    row("cascade load", loading, 0);
    row("face detection", detecting, FaceFinder::sampleCount);
    return 0;
}
