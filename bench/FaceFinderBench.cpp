// Face search over a 60 s 1080p clip, six frames, beside the way it was done
// before: one ffmpeg run with six inputs (each decoder with its default
// threads) writing PNG pictures, then one detector over them in turn. Checks
// that both ways give the same pictures and the same face.
// Run by hand: ./build/bench/bench_FaceFinderBench [runs=5]

#include "BenchSupport.h"
#include "reframe/CascadeFaceDetector.h"
#include "reframe/FaceFinder.h"
#include "core/reframe/FaceFraming.h"
#include "reframe/FrameSampler.h"
#include "kit/BinaryManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// The face photograph over a moving test pattern, so the decoder has real
// work between key frames (x264's default of one every 250 frames).
QString benchClip()
{
    // The 600x600 photo is placed at (1200, 300), so it covers x 1200–1800 and y 300–900 and lies
    // wholly inside the 1920x1080 pattern. "-loop 1" repeats the still image for as long as the 60
    // s cut made by -t.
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

// The earlier sampling: one run, every time its own input, the frames joined
// and scaled in one graph, written as PNG files.
QList<QImage> framesTheEarlierWay(const QString& ffmpeg, const QString& clip, const QList<double>& times)
{
    // The temporary folder and its PNGs are removed when the function returns; by then the
    // pictures are already held in memory as QImage objects.
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                          QStringLiteral("error")};
    QString graph;
    QString joined;
    for (qsizetype i = 0; i < times.size(); ++i) {
        // -ss is placed before each -i, so each input is seeked on its own to its time, written
        // with three decimals.
        arguments << QStringLiteral("-ss") << QString::number(times.at(i), 'f', 3) << QStringLiteral("-i")
                  << QStringLiteral("file:") + clip;
        // trim=end_frame=1 keeps only the first frame after the seek, and setpts resets its
        // timestamp to zero so that concat can join the pieces. For i = 0 this adds
        // "[0:v:0]trim=end_frame=1,setpts=PTS-STARTPTS[s0];".
        graph += QStringLiteral("[%1:v:0]trim=end_frame=1,setpts=PTS-STARTPTS[s%1];").arg(i);
        joined += QStringLiteral("[s%1]").arg(i);
    }
    const QString side = QString::number(FaceFinder::maxPictureSide);
    // The n single frames become one stream. The scale limits both width and height to
    // maxPictureSide and keeps the aspect ratio, so a 1920x1080 frame is shrunk to fit a square of
    // that side, while a smaller frame keeps its size.
    graph += joined + QStringLiteral("concat=n=%1:v=1:a=0,scale=w='min(%2,iw)':h='min(%2,ih)':"
                                     "force_original_aspect_ratio=decrease[out]")
                          .arg(times.size())
                          .arg(side);
    // passthrough keeps every joined frame as it is instead of dropping or repeating frames to
    // match a rate. The %d pattern numbers the files from 1.
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[out]")
              << QStringLiteral("-fps_mode") << QStringLiteral("passthrough") << QStringLiteral("-c:v")
              << QStringLiteral("png") << folder.filePath(QStringLiteral("%d.png"));
    // The process result is not checked; a failed run shows up only as missing pictures below.
    ChildProcess::run(ffmpeg, arguments);
    QList<QImage> frames;
    // Files are read in order, 1 to n. A missing or unreadable one is skipped, so the list can be
    // shorter than the list of times; the size check in main catches that.
    for (qsizetype i = 1; i <= times.size(); ++i) {
        QImage image(folder.filePath(QStringLiteral("%1.png").arg(i)));
        if (!image.isNull())
            frames.append(image);
    }
    return frames;
}

QString described(const std::optional<UnitRect>& face)
{
    return face ? QStringLiteral("centre (%1, %2), width %3")
                      .arg(face->midX(), 0, 'f', 3)
                      .arg(face->midY(), 0, 'f', 3)
                      .arg(face->width, 0, 'f', 3)
                : QStringLiteral("none");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for a non-number, so such an argument, like 0 or a negative value, gives one
    // run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString clip = benchClip();
    // A missing ffmpeg becomes an empty path, which the check below turns into exit code 1.
    const QString ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg).value_or(QString());
    if (clip.isEmpty() || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "no clip or no ffmpeg\n");
        return 1;
    }
    std::printf("clip: %s (60 s, 1920x1080), %d cores, load average %.1f at the start\n", qPrintable(clip),
                QThread::idealThreadCount(), loadAverage());

    const FaceFinder finder(FaceFinder::cascadeDetector, ffmpeg);
    // Both ways decode the same list of times, so their pictures can be compared one by one.
    const QList<double> times = FaceFinder::sampleTimes(0, 60);
    QList<double> earlierSearch, earlierSampling, earlierCpu, search, sampling, cpu;
    std::optional<UnitRect> earlierFace, face;
    bool samePictures = true;
    int pictures = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        double cpuBefore = cpuSecondsWithChildren();
        // The same timer keeps running through detection, so earlierSearch includes
        // earlierSampling plus the time the detector takes.
        const QList<QImage> earlierFrames = framesTheEarlierWay(ffmpeg, clip, times);
        earlierSampling.append(timer.nsecsElapsed() / 1e9);
        // A new detector is made for each run. The boxes from all frames are pooled before
        // steadiest picks one face.
        CascadeFaceDetector detector;
        QList<UnitRect> boxes;
        for (const QImage& frame : earlierFrames)
            boxes += detector.faces(frame);
        earlierFace = FaceFraming::steadiest(boxes);
        earlierSearch.append(timer.nsecsElapsed() / 1e9);
        earlierCpu.append(cpuSecondsWithChildren() - cpuBefore);

        timer.restart();
        cpuBefore = cpuSecondsWithChildren();
        // The current search is timed as a whole. Its decoding share is measured on its own below,
        // by a separate FrameSampler run that is not part of this search's time.
        face = finder.search(clip, 0, 60);
        search.append(timer.nsecsElapsed() / 1e9);
        cpu.append(cpuSecondsWithChildren() - cpuBefore);

        timer.restart();
        const QList<QImage> frames = FrameSampler(ffmpeg).frames(clip, times, FaceFinder::maxPictureSide);
        sampling.append(timer.nsecsElapsed() / 1e9);
        // Only the last run's count is printed.
        pictures = static_cast<int>(frames.size());
        // Once a run differs, samePictures stays false for every later run. Both images are
        // converted to RGB32 so that only their pixels are compared, not the formats they were
        // loaded in.
        samePictures = samePictures && frames.size() == earlierFrames.size();
        for (qsizetype i = 0; samePictures && i < frames.size(); ++i)
            samePictures = frames[i].convertToFormat(QImage::Format_RGB32)
                           == earlierFrames[i].convertToFormat(QImage::Format_RGB32);
    }

    std::printf("%d runs, %d frames per search; same pictures both ways: %s\n", runs, pictures,
                samePictures ? "yes" : "NO");
    std::printf("face before: %s\nface now:    %s\n", qPrintable(described(earlierFace)), qPrintable(described(face)));
    std::printf("%-36s %12s %12s\n", "median seconds", "before", "now");
    std::printf("%-36s %12.3f %12.3f\n", "whole face search (six frames)", median(earlierSearch), median(search));
    std::printf("%-36s %12.3f %12.3f\n", "  of which decoding the frames", median(earlierSampling), median(sampling));
    std::printf("%-36s %12.3f %12.3f\n", "CPU seconds of a whole search", median(earlierCpu), median(cpu));
    std::printf("load average at the end: %.1f\n", loadAverage());
    return 0;
}
