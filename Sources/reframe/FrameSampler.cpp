#include "reframe/FrameSampler.h"

#include "kit/Async.h"
#include "kit/ChildProcess.h"
#include "kit/WorkPriority.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

// Generous: a seek in a long high-resolution file can take a few seconds.
constexpr int timeLimitMs = 120000;

} // namespace

FrameSampler::FrameSampler(QString ffmpegPath) : m_ffmpegPath(std::move(ffmpegPath)) {}

QStringList FrameSampler::arguments(const QString& filePath, double time, int maxSide)
{
    // The "file:" prefix keeps ffmpeg from reading a name such as
    // "concat:…" or "http:…" as a protocol.
    const QString input = QStringLiteral("file:") + QFileInfo(filePath).absoluteFilePath();
    const QString side = QString::number(std::max(2, maxSide));
    // One decoding thread: a threaded decoder starts a thread per core and
    // decodes frames ahead of the one wanted, which costs far more than it
    // saves for a single frame. The runs go side by side instead.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-ss"),
            QString::number(std::max(0.0, time), 'f', 3), QStringLiteral("-i"), input,
            QStringLiteral("-filter_threads"), QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("0:v:0"),
            QStringLiteral("-vf"),
            QStringLiteral("scale=w='min(") + side + QStringLiteral(",iw)':h='min(") + side
                + QStringLiteral(",ih)':force_original_aspect_ratio=decrease"),
            QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
            // Uncompressed: the picture is read back at once, packing it is wasted work.
            QStringLiteral("-c:v"), QStringLiteral("ppm"), QStringLiteral("pipe:1")};
}

QList<QImage> FrameSampler::frames(const QString& filePath, const QList<double>& times, int maxSide,
                                   const std::function<bool()>& cancelled) const
{
    if (times.isEmpty() || m_ffmpegPath.isEmpty())
        return {};
    std::vector<QImage> found(static_cast<size_t>(times.size()));
    const int parallel = std::min(static_cast<int>(times.size()), std::max(1, QThread::idealThreadCount()));
    const ProcessPriority priority = WorkPriority::current();
    Async::inParallel(static_cast<int>(times.size()), parallel, [&](int index) {
        // The caller's priority (a quiet face search is side work) on every thread.
        const WorkPriority::Scope scope(priority);
        const ProcessResult result = ChildProcess::run(m_ffmpegPath, arguments(filePath, times.at(index), maxSide),
                                                       timeLimitMs, QProcessEnvironment(), cancelled);
        if (result.failedToStart || result.crashed || result.timedOut || result.cancelled)
            return;
        QImage image;
        if (image.loadFromData(result.standardOutput, "PPM"))
            found[static_cast<size_t>(index)] = image.convertToFormat(QImage::Format_RGB32);
    });
    QList<QImage> images;
    for (const QImage& image : found) {
        if (!image.isNull())
            images.append(image);
    }
    return images;
}
