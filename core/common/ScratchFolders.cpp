#include "core/common/ScratchFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <algorithm>

namespace ScratchFolders {

namespace {

const QString lockSuffix = QStringLiteral(".lock");

// The folder's own time and that of everything directly in it.
QDateTime lastTouched(const QString& folder)
{
    QDateTime latest = QFileInfo(folder).lastModified();
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        latest = std::max(latest, entry.lastModified());
    return latest;
}

} // namespace

QString lockPath(const QString& folder) { return QDir::cleanPath(folder) + lockSuffix; }

std::unique_ptr<QLockFile> make(const QString& folder)
{
    // Locked before it exists, so another instance never sees it unheld.
    auto lock = std::make_unique<QLockFile>(lockPath(folder));
    // Never taken over by age: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    lock->tryLock(0);
    if (!QDir().mkpath(folder))
        return nullptr;
    return lock;
}

QStringList removeLeftovers(const QString& temporaryFolder, const std::function<bool(const QString&)>& isScratchName,
                            const QDateTime& locklessUntouchedSince)
{
    QStringList removed;
    const QDir temporary(temporaryFolder);
    const QFileInfoList entries =
        temporary.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const bool isLock = entry.isFile() && entry.fileName().endsWith(lockSuffix);
        const QString name = isLock ? entry.fileName().chopped(lockSuffix.size()) : entry.fileName();
        if ((!isLock && !entry.isDir()) || !isScratchName(name))
            continue;
        const QString folder = temporary.filePath(name);
        // A lock file whose folder stands is dealt with along with the folder.
        if (isLock && QFileInfo(folder).isDir())
            continue;
        const QString lockFile = lockPath(folder);
        if (!isLock && !QFileInfo::exists(lockFile)) {
            if (lastTouched(folder) <= locklessUntouchedSince && QDir(folder).removeRecursively())
                removed << folder;
            continue;
        }
        // A lock whose process is gone is taken over, and let go once its
        // folder is gone; one a living process holds (this one's jobs
        // included) is not.
        QLockFile lock(lockFile);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        if (!isLock && QDir(folder).removeRecursively())
            removed << folder;
        lock.unlock();
    }
    return removed;
}

QStringList removeLeftovers(const QString& temporaryFolder, const std::function<bool(const QString&)>& isScratchName)
{
    return removeLeftovers(temporaryFolder, isScratchName,
                           QDateTime::currentDateTimeUtc().addSecs(-locklessAgeSeconds));
}

bool hasIdAfter(const QString& name, const QString& prefix)
{
    constexpr qsizetype idLength = 36; // without braces
    if (name.size() != prefix.size() + idLength || !name.startsWith(prefix))
        return false;
    return !QUuid::fromString(QStringView(name).right(idLength)).isNull();
}

} // namespace ScratchFolders
