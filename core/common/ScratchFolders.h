#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLockFile;

// The scratch folders that jobs make directly in the temporary folder (an
// export's work folder, a listen's sound) and what dead instances leave of
// them. A job holds a lock file beside its folder for as long as it lives
// (beside, so that whoever removes the folder leaves the lock to its holder);
// the lock names its process, so any later start tells a dead instance's
// folder from a live one's at once, whatever their age.
namespace ScratchFolders {

// A folder without a lock (made before folders had locks, or whose lock could
// not be written) is a leftover once untouched this long.
constexpr int locklessAgeSeconds = 300;

// The folder's lock file: its path with ".lock" added.
QString lockPath(const QString& folder);

// Takes the folder's lock, held until the lock goes, then makes the folder
// (with missing parents); null when the folder cannot be made.
std::unique_ptr<QLockFile> make(const QString& folder);

// Removes the folders directly inside the temporary folder whose names are
// scratch names and whose lock no living process holds, with their locks;
// one without a lock only once untouched since the time. Gives the removed
// folders. Locks of dead processes whose folder is gone go too. Safe off the
// main thread.
QStringList removeLeftovers(const QString& temporaryFolder, const std::function<bool(const QString&)>& isScratchName,
                            const QDateTime& locklessUntouchedSince);

// The same with the lock-less age counted from now.
QStringList removeLeftovers(const QString& temporaryFolder, const std::function<bool(const QString&)>& isScratchName);

// Whether the name is the prefix followed by a UUID (without braces, either case).
bool hasIdAfter(const QString& name, const QString& prefix);

} // namespace ScratchFolders
