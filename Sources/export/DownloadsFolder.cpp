#include "export/DownloadsFolder.h"

#include "core/common/AtomicFile.h"
#include "core/export/ExportError.h"
#include "core/export/ExportFileError.h"
#include "core/export/OutputFiles.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

// Why the move failed, in the user's words; the system's own words were
// logged. Compared with the system's text of each error, in whatever
// language it speaks.
QString plainCause(const QString& systemWords)
{
    const auto is = [&systemWords](int error) { return systemWords == QString::fromLocal8Bit(std::strerror(error)); };
    if (is(ENOSPC) || is(EDQUOT))
        return QStringLiteral("the disk that holds Downloads is full");
    if (is(EACCES) || is(EPERM) || is(EROFS))
        return QStringLiteral("the Downloads folder cannot be written to");
    return QStringLiteral("it could not be moved to Downloads");
}

} // namespace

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
    } catch (const ExportError&) {
        cause = QStringLiteral("there is no Downloads folder");
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("could not move an export to Downloads: ") + error.errorDescription());
        cause = plainCause(error.errorDescription());
    } catch (const AppError& error) {
        debugLog(QStringLiteral("could not move an export to Downloads: ") + error.errorDescription());
        cause = QStringLiteral("it could not be moved to Downloads");
    }
    const QString kept = keepAside(path);
    debugLog(QStringLiteral("a finished export is kept at ") + kept);
    // The place first: a toast shows two lines, and where the movie is matters most.
    throw ExportFileError(QStringLiteral("“%1” is kept in %2, as %3.")
                              .arg(QFileInfo(path).fileName(), QFileInfo(kept).absolutePath(), cause),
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
