// CPU seconds (this process and its ffmpeg runs) to adopt one 2 s 1080p clip
// with sound into a fresh library and make its derived pictures (thumbnail,
// 16-frame filmstrip, waveform), beside the earlier way: the same pictures
// cut by the earlier ffmpeg runs (each decoder with its default threads, the
// filmstrip by sixteen seeks in one run), by hand.
//
//     ./build/bench/bench_AdoptionBench [runs=5]

#include "BenchSupport.h"
#include "library/ClipLibrary.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Makes the test clip with ffmpeg from a generated picture and a generated tone; gives an empty
// string when ffmpeg fails, which main treats as fatal.
QString clip(const QString& folder)
{
    const QString path = folder + QStringLiteral("/clip.mp4");
    const ProcessResult made = ChildProcess::run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=2"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), path});
    return made.succeeded() ? path : QString();
}

// The earlier runs for the same pictures: probe, thumbnail, filmstrip, waveform.
void earlierRuns(const QString& path, const QString& folder)
{
    // Flags shared by the thumbnail and filmstrip runs: no reading from standard input, and only
    // errors printed.
    const QStringList quiet{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                            QStringLiteral("error")};
    ChildProcess::run(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                       QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"), path});
    // Seeks to 1 s before opening the input and pipes one PNG, no larger than 320 on either side,
    // to standard output.
    ChildProcess::run(QStringLiteral("ffmpeg"),
                      quiet + QStringList{QStringLiteral("-ss"), QStringLiteral("1.000"), QStringLiteral("-i"), path,
                                          QStringLiteral("-an"), QStringLiteral("-vf"),
                                          QStringLiteral("scale=w='min(iw,320)':h='min(ih,320)':force_original_aspect_"
                                                         "ratio=decrease"),
                                          QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                          QStringLiteral("image2pipe"), QStringLiteral("-c:v"), QStringLiteral("png"),
                                          QStringLiteral("pipe:1")});
    QStringList strip = quiet;
    QString graph;
    QString joined;
    // Opens the same file sixteen times, each input seeked to the middle of its sixteenth of the 2
    // s clip (0.0625 s, 0.1875 s … 1.9375 s, printed to three decimals). Each input keeps one
    // scaled frame, labelled f0 … f15.
    for (int i = 0; i < 16; ++i) {
        strip << QStringLiteral("-ss") << QString::number(2.0 * (i + 0.5) / 16, 'f', 3) << QStringLiteral("-i")
              << path;
        graph += QStringLiteral("[%1:v:0]scale=w='min(iw,288)':h='min(ih,72)':force_original_aspect_ratio=decrease,"
                                "setsar=1,trim=end_frame=1[f%1];")
                     .arg(i);
        joined += QStringLiteral("[f%1]").arg(i);
    }
    // The labels are joined in index order, so hstack lays the frames left to right by time.
    strip << QStringLiteral("-filter_complex") << graph + joined + QStringLiteral("hstack=inputs=16[strip]")
          << QStringLiteral("-map") << QStringLiteral("[strip]") << QStringLiteral("-frames:v") << QStringLiteral("1")
          << QStringLiteral("-f") << QStringLiteral("image2pipe") << QStringLiteral("-c:v") << QStringLiteral("png")
          << QStringLiteral("pipe:1");
    ChildProcess::run(QStringLiteral("ffmpeg"), strip);
    // The waveform run writes a file into the scratch folder, and -y lets each later run overwrite
    // it.
    ChildProcess::run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-i"), path, QStringLiteral("-filter_complex"),
                       QStringLiteral("showwavespic=s=1200x80:colors=#4A9EFF"), QStringLiteral("-frames:v"),
                       QStringLiteral("1"), QStringLiteral("-y"), folder + QStringLiteral("/waveform.png")});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing count gives 5; a non-number or anything below 1 gives 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString source = clip(dir.path());
    if (source.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    // The library lives inside the temporary folder, so it goes away with dir.
    const QString root = dir.filePath(QStringLiteral("Library"));
    // Never touches the user's own library.
    qputenv("TRIMORA_LIBRARY_DIR", root.toUtf8());
    std::printf("a 2 s 1920x1080 clip with sound, %d cores, load average %.1f at the start\n",
                QThread::idealThreadCount(), loadAverage());

    // now holds the CPU time of adoption including its ffmpeg children, ownShare only this
    // process's part of that, and earlier the CPU time of the by-hand runs.
    QList<double> now, earlier, ownShare;
    for (int run = 0; run < runs; ++run) {
        // A new library object is made for every run, on the same folder.
        ClipLibrary library(root);
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        // User plus system time of this process alone, taken before adoption so that the
        // difference afterwards gives its own share.
        const double selfBefore = self.ru_utime.tv_sec + self.ru_utime.tv_usec / 1e6 + self.ru_stime.tv_sec
                                  + self.ru_stime.tv_usec / 1e6;
        double before = cpuSecondsWithChildren();
        QFuture<MediaClip> adopted = library.adopt(source);
        // Adoption finishes before the derived pictures do, so the loop also waits for pending
        // enrichments. processEvents lets queued work and continuations run, and the 1 ms sleep
        // keeps the wait from spinning.
        while (!adopted.isFinished() || library.pendingEnrichments() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        const MediaClip clip = adopted.result();
        const MediaClip done = library.clips().value(0);
        // Missing pictures are reported, but the run's times are still recorded.
        if (!done.thumbnail || done.filmstrip.size() != 16 || !done.waveform)
            std::fprintf(stderr, "run %d: pictures missing\n", run);
        // Measured only after the wait, so the ffmpeg children the library has waited for are
        // counted.
        now.append(cpuSecondsWithChildren() - before);
        getrusage(RUSAGE_SELF, &self);
        ownShare.append(self.ru_utime.tv_sec + self.ru_utime.tv_usec / 1e6 + self.ru_stime.tv_sec
                        + self.ru_stime.tv_usec / 1e6 - selfBefore);
        // Removes the adopted clip so that every run adopts the same file into a library without
        // it.
        library.remove(clip.id);

        // Uses the same measure as for the adoption, taken around the four by-hand ffprobe and
        // ffmpeg runs.
        before = cpuSecondsWithChildren();
        earlierRuns(source, dir.path());
        earlier.append(cpuSecondsWithChildren() - before);
    }
    std::printf("median CPU seconds of %d runs:\n", runs);
    std::printf("  now:     %.2f (adoption through the library, this process's own share %.2f)\n", median(now),
                median(ownShare));
    // The earlier figure lacks the library's own work, so the median own share is added to compare
    // like with like. For example, 0.80 s by hand plus 0.30 s own share gives 1.10 s, set against
    // the adoption figure.
    std::printf("  earlier: %.2f (the earlier ffmpeg and ffprobe runs by hand) + the same own share = %.2f\n",
                median(earlier), median(earlier) + median(ownShare));
    std::printf("load average at the end: %.1f\n", loadAverage());
    return 0;
}
