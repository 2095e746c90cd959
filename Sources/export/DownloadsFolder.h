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
// Moves a finished one-clip export here and removes its work folder;
// ExportFileError on failure.
QString moveExport(const QString& file);

} // namespace DownloadsFolder
