#include "export/DownloadsFolder.h"

#include "core/common/AtomicFile.h"
#include "core/export/ExportFileError.h"
#include "core/export/OutputFiles.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace DownloadsFolder {

QString directory()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    if (locations.isEmpty() || locations.first().isEmpty())
        throw ExportError::downloadsFolderNotFound();
    // A fresh account may not have its XDG Downloads folder yet.
    const QString folder = locations.first();
    if (!QDir().mkpath(folder))
        throw ExportError::downloadsFolderNotFound();
    return folder;
}

QString uniqueDestination(const QString& folder, const QString& fileName)
{
    return OutputFiles::uniqueDestination(folder, fileName);
}

QString copyClip(const MediaClip& clip)
{
    const QString folder = directory();
    const QString source = clip.fileURL.toLocalFile();
    const QString destination =
        uniqueDestination(folder, clip.safeTitle() + QLatin1Char('.') + QFileInfo(source).suffix());
    try {
        AtomicFile::copy(source, destination);
    } catch (const AtomicFile::WriteError& error) {
        throw ExportFileError(QStringLiteral("Could not copy “%1” to Downloads: %2")
                                  .arg(QFileInfo(destination).fileName(), error.errorDescription()));
    }
    return destination;
}

QString moveExport(const QString& path)
{
    QString cause;
    try {
        const QString folder = directory();
        const QString destination = uniqueDestination(folder, QFileInfo(path).fileName());
        // Across file systems the file is copied and then removed; a failure
        // leaves the source where it was and nothing in Downloads.
        AtomicFile::move(path, destination);
        // Only an export work folder of ours is removed, never a folder the
        // file merely happened to be in.
        const QString holder = QFileInfo(path).absolutePath();
        if (OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
            QDir(holder).removeRecursively();
        return destination;
    } catch (const AppError& error) {
        cause = error.errorDescription();
    }
    const QString kept = keepAside(path);
    debugLog(QStringLiteral("could not move an export to Downloads: ") + cause + QStringLiteral("; kept at ") + kept);
    throw ExportFileError(QStringLiteral("“%1” could not go to Downloads (%2) and is kept in %3.")
                              .arg(QFileInfo(path).fileName(), cause, QFileInfo(kept).absolutePath()),
                          kept);
}

QString keepAside(const QString& path)
{
    const QString holder = QFileInfo(path).absolutePath();
    const QString temporary = QDir::tempPath();
    if (!OutputFiles::isExportWorkFolder(holder, temporary))
        return path;
    // Out of the work folder, which any later start sweeps once this
    // instance has ended; the same file system, so a rename that needs no
    // room.
    const QString kept = uniqueDestination(temporary, QFileInfo(path).fileName());
    try {
        AtomicFile::move(path, kept);
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("could not keep a finished export outside its work folder: ") +
                 error.errorDescription());
        return path;
    }
    QDir(holder).removeRecursively();
    return kept;
}

} // namespace DownloadsFolder
