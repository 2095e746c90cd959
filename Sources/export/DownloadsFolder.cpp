#include "export/DownloadsFolder.h"

#include "core/common/AtomicFile.h"
#include "core/common/StorageName.h"
#include "core/export/ExportError.h"
#include "core/export/ExportFileError.h"
#include "core/export/KeptMovie.h"
#include "core/export/OutputFiles.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Moves the file into the folder under a free name; where it is now, or
// nothing when it could not move (the system's words logged).
std::optional<QString> moveInto(const QString& file, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        debugLog(QStringLiteral("could not make the folder for kept movies: ") + folder);
        return std::nullopt;
    }
    const QString kept = OutputFiles::uniqueDestination(folder, QFileInfo(file).fileName());
    try {
        AtomicFile::move(file, kept);
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("could not keep a finished export in ") + folder + QStringLiteral(": ") +
                 error.errorDescription());
        return std::nullopt;
    }
    return kept;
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

bool isDownloads(const QString& folder)
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    return !locations.isEmpty() && !locations.first().isEmpty() &&
           QDir::cleanPath(QFileInfo(locations.first()).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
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
        const QString holder = folderOf(path);
        if (OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
            QDir(holder).removeRecursively();
        return destination;
    } catch (const ExportError&) {
        cause = QStringLiteral("there is no Downloads folder");
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("could not move an export to Downloads: ") + error.errorDescription());
        cause = KeptMovie::causeOf(error.errorDescription(), QStringLiteral("Downloads"), true);
    } catch (const AppError& error) {
        debugLog(QStringLiteral("could not move an export to Downloads: ") + error.errorDescription());
        cause = KeptMovie::causeOf(error.errorDescription(), QStringLiteral("Downloads"), true);
    }
    // A file in any other folder than an export's own stays where it is.
    const QString holder = folderOf(path);
    if (!OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
        throw ExportFileError(KeptMovie{path, cause});
    const QString kept = keep(path);
    // Out of it, the work folder and what else it holds go now.
    if (kept != path)
        QDir(holder).removeRecursively();
    throw ExportFileError(KeptMovie{kept, cause});
}

QString keptFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           StorageName::folder + QStringLiteral("/Kept Movies");
}

QString keep(const QString& path)
{
    // A folder of the user's own data, which nothing sweeps and a restart
    // keeps; on the temporary folder's disk a rename, else a copy that needs
    // room.
    if (const std::optional<QString> kept = moveInto(path, keptFolder())) {
        debugLog(QStringLiteral("a finished export is kept at ") + *kept);
        return *kept;
    }
    // No room there either: out of the work folder, which a later start
    // sweeps, into the temporary folder itself, a rename that needs no room.
    if (folderOf(path) != QDir::tempPath()) {
        if (const std::optional<QString> kept = moveInto(path, QDir::tempPath())) {
            debugLog(QStringLiteral("a finished export is kept at ") + *kept);
            return *kept;
        }
    }
    debugLog(QStringLiteral("a finished export stays at ") + path);
    return path;
}

} // namespace DownloadsFolder
