#pragma once

#include "library/MediaClip.h"

#include <QString>

// The files an export leaves in the user's Downloads folder.
namespace DownloadsFolder {

// The folder (created when missing); ExportError::downloadsFolderNotFound
// when there is none.
QString directory();
// Whether the folder is the user's Downloads folder.
bool isDownloads(const QString& folder);
// A free path for the name in the folder; see OutputFiles.
QString uniqueDestination(const QString& folder, const QString& fileName);
// Copies the clip's file unchanged under its safe title; ExportFileError on failure.
QString copyClip(const MediaClip& clip);
// Moves a finished one-clip export here and removes its work folder. When
// it cannot, the file is kept (see keep) and ExportFileError tells where
// and why.
QString moveExport(const QString& file);
// Where a finished movie that could not reach its folder is kept: a folder
// in the user's data folder that no start sweeps and a restart keeps.
QString keptFolder();
// Moves a finished movie out of its work folder, which a later start would
// sweep, into keptFolder(); when that cannot be (its disk is full and on
// another file system, say), into the temporary folder itself by a rename
// that needs no room. Gives where the file is now (where it was when it
// could not move at all).
QString keep(const QString& file);

} // namespace DownloadsFolder
