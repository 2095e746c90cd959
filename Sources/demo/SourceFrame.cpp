/*
 * Reads one frame of a media file in a background job. It finds ffmpeg, asks a FrameSampler for
 * that single time at the given side, and yields the first image, or none when ffmpeg or the frame
 * is missing.
 */
#include "demo/SourceFrame.h"

#include "reframe/FrameSampler.h"
#include "kit/Async.h"
#include "kit/BinaryManager.h"

namespace SourceFrame {

QFuture<std::optional<QImage>> at(QString filePath, double seconds, int fullSide)
{
    return Async::background([filePath, seconds, fullSide]() -> std::optional<QImage> {
        const std::optional<QString> ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
        if (!ffmpeg)
            return std::nullopt;
        const QList<QImage> frames = FrameSampler(*ffmpeg).frames(filePath, {seconds}, fullSide);
        if (frames.isEmpty())
            return std::nullopt;
        return frames.first();
    });
}

} // namespace SourceFrame
