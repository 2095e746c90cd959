#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The work folders exports make in the temporary folder, and what is left of
// them when an instance dies mid-export (a kill, a crash, a power cut).
namespace ExportWorkFolders {

// A folder untouched for this long, that no running instance holds, is a
// leftover.
constexpr int leftoverAgeSeconds = 300;

// The lock file a running export holds inside its work folder.
QString lockPath(const QString& workFolder);

// Removes the one-clip and sequence work folders directly inside the
// temporary folder that are untouched since the time and whose lock no living
// process holds (or that have none). Gives the removed folders. Safe off the
// main thread.
QStringList removeLeftovers(const QString& temporaryFolder, const QDateTime& untouchedSince);

} // namespace ExportWorkFolders
