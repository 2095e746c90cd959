#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The work folders exports make in the temporary folder, and what is left of
// them when an instance dies mid-export (a kill, a crash, a power cut). Each
// is held by its job's lock (see ScratchFolders).
namespace ExportWorkFolders {

// The lock file a running export holds beside its work folder.
QString lockPath(const QString& workFolder);

// Whether the name is one the engine gives its work folders.
bool isWorkFolderName(const QString& name);

// Removes the one-clip and sequence work folders directly inside the
// temporary folder whose lock no living process holds; one without a lock
// only once untouched since the time. Gives the removed folders. Safe off the
// main thread.
QStringList removeLeftovers(const QString& temporaryFolder, const QDateTime& locklessUntouchedSince);
QStringList removeLeftovers(const QString& temporaryFolder);

} // namespace ExportWorkFolders
