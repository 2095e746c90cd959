// How long a cancelled recognition takes to end: PocketSphinx hears ten
// minutes of read English (the package's recordings, repeated) with the
// program's own tuning, and is told to stop at several moments after its
// start (while its decoders load, and while they decode). Prints the time
// from the cancel to the end of words(), each moment `runs` times.
//
//     taskset -c 0,1 ./build/bench/bench_ListenCancel [runs=3]

#include "BenchSupport.h"
#include "CancelTiming.h"
#include "SpeechFixtures.h"
#include "speech/PocketSphinxEngine.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString sound = SpeechFixtures::readSpeech(600);
    std::printf("ten minutes of speech, %d cores, load average %.1f\n", QThread::idealThreadCount(), loadAverage());
    PocketSphinxEngine engine;
    for (const int after : {0, 50, 200, 500, 1000, 3000}) {
        std::printf("cancelled %4d ms after the start:", after);
        for (int run = 0; run < runs; ++run) {
            const qint64 stopMs = msFromCancelToEnd(after, [&](const std::function<bool()>& cancelled) {
                try {
                    engine.words(sound, QStringLiteral("en-US"), 0, 600, [](auto, auto) {}, cancelled);
                } catch (const CancelledError&) {
                }
            });
            std::printf(" %lld", static_cast<long long>(stopMs));
            std::fflush(stdout);
        }
        std::printf(" ms\n");
    }
    return 0;
}
