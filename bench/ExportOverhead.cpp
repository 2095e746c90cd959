// The export engine against the same ffmpeg command run by hand: a 60 s
// 1080p selection trimmed out of a longer clip and re-encoded. Prints each
// run's time and the engine's overhead. Run by hand:
//     ./build/bench/bench_ExportOverhead [runs]
#include "BenchSupport.h"
#include "export/ExportEngine.h"
#include "core/export/TrimCommand.h"
#include "kit/ChildProcess.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing argument means 3 runs; a non-number or a value below 1 means 1 run, since toInt
    // gives 0 on failure and std::max lifts it to 1.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    // From 2 s to 62 s is the 60 s selection inside the 64 s source, so both the start and the end
    // of the clip are trimmed away.
    const double inPoint = 2;
    const double outPoint = 62;

    std::printf("making a 64 s 1920x1080 source (cached after the first run)...\n");
    const QString source = benchSource1080p();
    if (source.isEmpty())
        return 1;

    const MediaClip clip = benchClip1080p(source);

    ExportEngine engine;
    QElapsedTimer timer;
    timer.start();
    // Timed apart from the runs below. Its result is also handed to the hand-made command, so the
    // engine and the hand run encode with the same encoder arguments.
    QFuture<QStringList> encoder = engine.videoEncoderArgs(QSizeF(1920, 1080));
    TestSupport::waitFor(encoder);
    std::printf("encoder probe (once per application run): %.0f ms -> %s\n", double(timer.elapsed()),
                qPrintable(encoder.result().join(QLatin1Char(' '))));

    // The same list the engine builds, run by hand without the engine.
    QTemporaryDir scratch;
    TrimCommand byHand;
    byHand.clipPath = source;
    byHand.outputPath = scratch.filePath(QStringLiteral("by-hand.mp4"));
    byHand.inPoint = inPoint;
    byHand.outPoint = outPoint;
    // precise is set so the hand command asks for the same accurate trim the engine is measured
    // against.
    byHand.precise = true;
    byHand.videoEncoderArgs = encoder.result();

    QList<double> engineTimes;
    QList<double> handTimes;
    for (int run = 0; run < runs; ++run) {
        // Each engine export may take up to 600000 ms (ten minutes). If one fails, the bench exits
        // with 1 and skips the remaining runs and the summary.
        const std::optional<double> engineRun =
            timedExport([&] {
                return engine.start(
                    ClipExportRequest{.source = clip.exportSource(), .inPoint = inPoint, .outPoint = outPoint});
            }, 600000);
        if (!engineRun)
            return 1;
        const double engineSeconds = *engineRun;

        // Each round runs the engine first and then the hand command, so a change in machine load
        // over time affects both lists alike.
        const std::optional<double> handRun = timedFfmpeg(byHand.arguments(), byHand.outputPath);
        if (!handRun)
            return 1;
        const double handSeconds = *handRun;

        engineTimes << engineSeconds;
        handTimes << handSeconds;
        std::printf("run %d: engine %.2f s, by hand %.2f s\n", run + 1, engineSeconds, handSeconds);
    }
    const double engineMedian = median(engineTimes);
    const double handMedian = median(handTimes);
    // The ratio is engine over hand. For example, engine 20.4 s against hand 20.0 s prints ratio
    // 1.020 and overhead +2.0%.
    std::printf("median: engine %.2f s, by hand %.2f s, ratio %.3f (overhead %+.1f%%)\n", engineMedian, handMedian,
                engineMedian / handMedian, (engineMedian / handMedian - 1) * 100);
    return 0;
}
