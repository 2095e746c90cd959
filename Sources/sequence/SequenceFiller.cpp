#include "sequence/SequenceFiller.h"

#include "core/downloads/DownloadError.h"
#include "kit/BinaryManager.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace SequenceFiller {

QString path()
{
    // The name carries the clip's recipe, so a changed recipe makes a new file.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("sequence-filler-60s-16px-30fps-48k.mp4"));
}

QString ensureNow()
{
    const QString target = path();
    if (QFileInfo(target).size() > 0)
        return target;
    const std::optional<QString> ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
    if (!ffmpeg)
        throw DownloadError::binaryNotFound(QStringLiteral("ffmpeg"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written beside its place under a name of its own, then renamed: a
    // reader never sees half a file, and two makers never write one file.
    const QString part = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                         + QStringLiteral(".part");
    const QString seconds = QString::number(length);
    const ProcessResult result = ChildProcess::run(
        *ffmpeg,
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=16x16:r=30:d=") + seconds, QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("anullsrc=r=48000:cl=stereo"), QStringLiteral("-t"), seconds,
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("30"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("mp4"), part},
        60000);
    if (!result.succeeded() || QFileInfo(part).size() <= 0) {
        QFile::remove(part);
        throw DownloadError::processError(QStringLiteral("The black filler clip could not be made: ")
                                          + QString::fromUtf8(result.standardError).trimmed());
    }
    // Another maker may have finished first; either file will do.
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        if (QFileInfo(target).size() <= 0)
            throw DownloadError::processError(QStringLiteral("The black filler clip could not be kept."));
    }
    return target;
}

} // namespace SequenceFiller
