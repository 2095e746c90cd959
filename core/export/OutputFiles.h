#pragma once

#include <QString>
#include <QUuid>

// Names and places of export results.
namespace OutputFiles {

// A path in the folder that does not exist yet: the name itself when free,
// else base + " (" + n + ")." + extension for n = 1, 2, 3 … (the base being
// the name without its last extension). Nothing is created.
QString uniqueDestination(const QString& folder, const QString& fileName);

// "Trimora-export-" + the id in upper case: one one-clip export's work folder.
QString exportWorkFolderName(const QUuid& id);

// Whether the folder is such a work folder directly inside the temporary
// folder: only those may be removed once their result has moved out.
bool isExportWorkFolder(const QString& folder, const QString& temporaryFolder);

} // namespace OutputFiles
