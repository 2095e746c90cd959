#pragma once

// Shared pieces of the benchmark programs.

#include "TestSupport.h"
#include "export/ExportEngine.h"
#include "library/MediaClip.h"
#include "kit/ChildProcess.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

// The mean time of one call of work(i), over count calls.
template <typename Work> double millisecondsPer(int count, Work work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        work(i);
    return double(timer.nsecsElapsed()) / 1.0e6 / count;
}

// The same, in microseconds, for work too quick to read in milliseconds.
template <typename Work> double microsecondsPer(int count, Work work)
{
    return millisecondsPer(count, work) * 1000.0;
}

// A 64 s 1920×1080 30 fps clip with a tone, made once and cached.
inline QString benchSource1080p()
{
    return TestSupport::makeMedia(
        QStringLiteral("bench-1080p.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=64"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=64"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")});
}

// A library clip of that source.
inline MediaClip benchClip1080p(const QString& source)
{
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.title = QStringLiteral("Bench");
    clip.fileURL = QUrl::fromLocalFile(source);
    clip.naturalSize = QSizeF(1920, 1080);
    clip.frameRate = 30;
    clip.hasAudio = true;
    return clip;
}

// Runs one engine export to its end and gives the seconds it took, then
// removes the result; nothing when it failed.
inline std::optional<double> timedExport(const std::function<ExportEngine::Job()>& start, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    const ExportEngine::Job job = start();
    QFuture<QString> exported = job->result();
    TestSupport::waitFor(exported, timeoutMs);
    const double seconds = timer.nsecsElapsed() / 1e9;
    QString path;
    try {
        path = exported.result();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "engine export failed: %s\n", error.what());
        return std::nullopt;
    }
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    return seconds;
}

// The middle value (the mean of the two middle ones for an even count).
inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Runs ffmpeg by hand with the given arguments, removes its output and gives
// the seconds it took; nothing when it failed.
inline std::optional<double> timedFfmpeg(const QStringList& arguments, const QString& outputPath,
                                         const QProcessEnvironment& environment = QProcessEnvironment())
{
    QElapsedTimer timer;
    timer.start();
    const ProcessResult result = ChildProcess::run(QStringLiteral("ffmpeg"), arguments, 0, environment);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!result.succeeded()) {
        std::fprintf(stderr, "ffmpeg by hand failed: %s\n", result.standardError.constData());
        return std::nullopt;
    }
    QFile::remove(outputPath);
    return seconds;
}

// CPU seconds used so far by this process and by every child process it has
// waited for (ffmpeg runs included).
inline double cpuSecondsWithChildren()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                   + usage.ru_stime.tv_usec / 1e6;
    }
    return seconds;
}

// The machine's load average over the last minute.
inline double loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double value = 0;
    file >> value;
    return value;
}

// 1080p30 test picture with sound, 8 s, the frame number in stripes along the top.
inline QString numberedFullHd()
{
    return TestSupport::makeMedia(
        QStringLiteral("bench-1080p30.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=8"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=c=black:s=320x40:r=30:d=8"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=8"),
         QStringLiteral("-filter_complex"),
         QStringLiteral("[1:v]format=yuv420p,geq=lum='255*mod(floor(N/pow(2,floor(X/40))),2)':cb=128:cr=128,"
                        "scale=1920:240:flags=neighbor[s];[0:v][s]overlay=0:0:shortest=1,format=yuv420p[v]"),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("2:a"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("2"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-shortest")});
}

// The value at a share (0 … 1) of the way through the sorted values.
inline double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * (values.size() - 1) + 0.5))];
}
