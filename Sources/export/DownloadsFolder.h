#pragma once

#include "library/MediaClip.h"

#include <QString>

// The files an export leaves in the user's Downloads folder.
namespace DownloadsFolder {

// The folder (created when missing); ExportError::downloadsFolderNotFound
// when there is none.
QString directory();
// A free path for the name in the folder; see OutputFiles.
QString uniqueDestination(const QString& folder, const QString& fileName);
// Copies the clip's file unchanged under its safe title; ExportFileError on failure.
QString copyClip(const MediaClip& clip);
// Moves a finished one-clip export here and removes its work folder. When
// it cannot, the file is kept aside (see keepAside) and ExportFileError names
// the place in its message and gives the file.
QString moveExport(const QString& file);
// Takes a finished export out of its work folder, which a later start would
// sweep, into the temporary folder itself under a free name; gives where the
// file is now (where it was when it is in no work folder or cannot move).
QString keepAside(const QString& file);

} // namespace DownloadsFolder
