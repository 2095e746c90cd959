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

// "Trimora-sequence-" + the id in upper case: one sequence export's work folder.
QString sequenceWorkFolderName(const QUuid& id);

// Puts a finished file at the destination, replacing what is there, in one
// step where the file system allows it: a file at the destination is either
// the old one or the complete new one, never a partial copy, and a failure
// leaves the destination as it was. Across file systems the file is first
// copied beside the destination. Gives an empty text on success, else why not.
QString moveReplacing(const QString& file, const QString& destination);

// Whether the folder is such a work folder directly inside the temporary
// folder: only those may be removed once their result has moved out.
bool isExportWorkFolder(const QString& folder, const QString& temporaryFolder);

} // namespace OutputFiles
