#include "export/ExportWorkFolders.h"

#include "core/export/OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

namespace ExportWorkFolders {

namespace {

// Whether the name is one the engine gives its work folders.
bool isWorkFolderName(const QString& name)
{
    constexpr qsizetype idLength = 36; // without braces
    if (name.size() <= idLength)
        return false;
    const QUuid id = QUuid::fromString(QStringView(name).right(idLength));
    return !id.isNull() &&
           (name == OutputFiles::exportWorkFolderName(id) || name == OutputFiles::sequenceWorkFolderName(id));
}

// The folder's own time and that of everything directly in it.
QDateTime lastTouched(const QString& folder)
{
    QDateTime latest = QFileInfo(folder).lastModified();
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        latest = std::max(latest, entry.lastModified());
    return latest;
}

} // namespace

QString lockPath(const QString& workFolder) { return QDir(workFolder).filePath(QStringLiteral(".lock")); }

QStringList removeLeftovers(const QString& temporaryFolder, const QDateTime& untouchedSince)
{
    QStringList removed;
    const QFileInfoList entries = QDir(temporaryFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!isWorkFolderName(entry.fileName()) || lastTouched(entry.filePath()) > untouchedSince)
            continue;
        // A lock whose holder is gone is taken over; one a living process
        // holds (this one's running export included) is not.
        QLockFile lock(lockPath(entry.filePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        if (QDir(entry.filePath()).removeRecursively())
            removed << entry.filePath();
    }
    return removed;
}

} // namespace ExportWorkFolders
