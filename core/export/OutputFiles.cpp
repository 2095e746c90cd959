/*
 * Picks free destination names, builds work-folder names from an id, and moves finished files into
 * place. moveReplacing tries one rename first. Across file systems it copies to a hidden staged
 * file beside the destination and renames that over it. isExportWorkFolder accepts only a real
 * folder inside the temporary folder whose name is exactly what exportWorkFolderName gives.
 */
#include "core/export/OutputFiles.h"

#include "core/common/AtomicFile.h"
#include "core/common/StorageName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace OutputFiles {

namespace {

const QString workFolderPrefix = StorageName::folder + QStringLiteral("-export-");

} // namespace

QString uniqueDestination(const QString& folder, const QString& fileName)
{
    // A leading point starts a hidden name, not an extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "clip.mp4" splits into "clip" and "mp4"; ".hidden" and "clip" have no extension and keep the
    // whole name as base.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot + 1) : QString();

    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    // A broken link counts as taken, because exists() follows links and would call it free. With
    // clip.mp4 and clip (1).mp4 present, the result is clip (2).mp4.
    for (int i = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++i)
        candidate = dir.filePath(base + QStringLiteral(" (%1).").arg(i) + extension);
    return candidate;
}

QString sequenceWorkFolderName(const QUuid& id)
{
    return StorageName::folder + QStringLiteral("-sequence-") + id.toString(QUuid::WithoutBraces).toUpper();
}

QString moveReplacing(const QString& file, const QString& destination)
{
    namespace fs = std::filesystem;
    const fs::path from(QFile::encodeName(file).toStdString());
    const fs::path to(QFile::encodeName(destination).toStdString());
    // A folder at the destination is refused before anything moves.
    if (fs::is_directory(to))
        return QStringLiteral("“%1” is a folder").arg(destination);

    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return QString();
    // Any failure other than crossing file systems is given back as the system's words.
    if (error != std::errc::cross_device_link)
        return QString::fromStdString(error.message());

    // Another file system: copy beside the destination, then rename over it.
    const QFileInfo target(destination);
    // The staged name is the destination's name with a leading point, a fresh id and ".partial",
    // kept in the destination's folder so the final rename stays on one file system.
    const QString staged = target.absoluteDir().filePath(
        QLatin1Char('.') + target.fileName() + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128)
        + QStringLiteral(".partial"));
    try {
        AtomicFile::copy(file, staged);
    } catch (const AtomicFile::WriteError& error) {
        return QStringLiteral("Could not copy the export to “%1”: %2").arg(target.absolutePath(), error.errorDescription());
    }
    fs::rename(fs::path(QFile::encodeName(staged).toStdString()), to, error);
    if (error) {
        // On a failed rename only the staged copy is removed; the source file stays where it was.
        QFile::remove(staged);
        return QString::fromStdString(error.message());
    }
    // The source is removed only once the new file is in place.
    QFile::remove(file);
    return QString();
}

QString exportWorkFolderName(const QUuid& id)
{
    return workFolderPrefix + id.toString(QUuid::WithoutBraces).toUpper();
}

bool isExportWorkFolder(const QString& folder, const QString& temporaryFolder)
{
    const QFileInfo info(folder);
    const QString name = info.fileName();
    if (!name.startsWith(workFolderPrefix))
        return false;
    // Rebuilding the name from the parsed id rejects other spellings of the same id, such as lower
    // case or braces.
    const QUuid id = QUuid::fromString(QStringView(name).mid(workFolderPrefix.size()));
    if (id.isNull() || exportWorkFolderName(id) != name)
        return false;
    // Canonical paths resolve links; a parent that does not exist gives an empty path, which never
    // matches.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString temporary = QFileInfo(temporaryFolder).canonicalFilePath();
    return info.isDir() && !info.isSymLink() && !parent.isEmpty() && parent == temporary;
}

} // namespace OutputFiles
