// Adopts many small clips into a fresh library, then measures reloading it:
// the index alone, and the whole library with every derived picture read
// back from its files.
//
//     ./build/bench/bench_ClipLibraryBench [clips=1000]

#include "BenchSupport.h"
#include "library/ClipLibrary.h"
#include "core/library/LibraryStore.h"
#include "kit/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Runs the event loop in 20 ms slices with a 1 ms sleep until done() holds, so that queued
// continuations and library work can finish.
void pump(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

// Reads the VmRSS line of /proc/self/status, where "VmRSS:   12345 kB" gives 12345. Gives 0 when
// the file cannot be opened or has no such line.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The default is 1000 clips; a non-number or anything below 1 gives 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Library"));
    // Never touches the user's own library or legacy cache.
    qputenv("TRIMORA_LIBRARY_DIR", root.toUtf8());

    const QString fixture = dir.filePath(QStringLiteral("clip.mp4"));
    const ProcessResult made = ChildProcess::run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=96x54:rate=25:duration=2"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
         fixture});
    if (!made.succeeded()) {
        std::fprintf(stderr, "ffmpeg could not make the fixture\n");
        return 1;
    }
    // Copies of one fixture under names zero-padded to four digits, clip-0000.mp4 … clip-0999.mp4
    // for 1000 clips, so each adoption sees a separate file.
    const QString in = dir.filePath(QStringLiteral("in"));
    QDir().mkpath(in);
    for (int i = 0; i < count; ++i)
        QFile::copy(fixture, in + QStringLiteral("/clip-%1.mp4").arg(i, 4, 10, QLatin1Char('0')));

    QElapsedTimer timer;
    {
        ClipLibrary library(root);
        timer.start();
        int next = 0;
        int inFlight = 0;
        int failures = 0;
        const int parallel = QThread::idealThreadCount();
        while (next < count || inFlight > 0) {
            // At most idealThreadCount adoptions are in flight at once, and each continuation
            // frees a slot.
            while (next < count && inFlight < parallel) {
                ++inFlight;
                library.adopt(in + QStringLiteral("/clip-%1.mp4").arg(next++, 4, 10, QLatin1Char('0')))
                    .then(&library, [&inFlight, &failures](QFuture<MediaClip> adopted) {
                        --inFlight;
                        try {
                            adopted.result();
                        } catch (...) {
                            ++failures;
                        }
                    });
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        // Taken when every adoption future has ended; the pictures are timed separately by pumping
        // until no enrichments remain.
        const double adoptSeconds = timer.elapsed() / 1000.0;
        pump([&library] { return library.pendingEnrichments() == 0; });
        std::printf("adopted %d clips in %.1f s (%d failed); all pictures made after %.1f s\n",
                    int(library.clips().size()), adoptSeconds, failures, timer.elapsed() / 1000.0);
    }

    // Seven index-only reloads give the median. A warning is printed when the record count differs
    // from the number of clips adopted.
    const LibraryStore store(root);
    QList<double> indexTimes;
    for (int run = 0; run < 7; ++run) {
        timer.start();
        const QList<StoredClip> records = store.load();
        indexTimes.append(timer.nsecsElapsed() / 1e6);
        if (records.size() != count)
            std::printf("index holds %d records\n", int(records.size()));
    }
    std::printf("index reload (%lld bytes): median %.1f ms\n", QFile(store.indexPath()).size(), median(indexTimes));

    QList<double> createTimes;
    // Each library here is destroyed at the end of its iteration, without waiting for its
    // pictures.
    for (int run = 0; run < 5; ++run) {
        timer.start();
        ClipLibrary library(root);
        createTimes.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("library creation (index read, clips built): median %.1f ms\n", median(createTimes));

    // Resident memory is read before the last library is made, so the final figure is what that
    // library and its read-back pictures add: 51200 kB more prints 50 MB.
    const long before = residentKilobytes();
    timer.start();
    ClipLibrary library(root);
    const double created = timer.nsecsElapsed() / 1e6;
    pump([&library] { return library.pendingEnrichments() == 0; });
    const double pictures = timer.nsecsElapsed() / 1e6;
    int complete = 0;
    for (const MediaClip& clip : library.clips())
        complete += clip.thumbnail && clip.filmstrip.size() == 16 && clip.waveform;
    std::printf("start-up: library ready in %.1f ms, every picture read back after %.0f ms "
                "(%d of %d clips complete), %.0f MB more memory\n",
                created, pictures, complete, int(library.clips().size()), (residentKilobytes() - before) / 1024.0);
    return 0;
}
