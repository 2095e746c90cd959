#pragma once

#include "core/downloads/OutputFormat.h"

#include <QString>
#include <QStringList>

#include <optional>

// Picks the finished file out of a download's scratch folder. yt-dlp leaves
// intermediates beside it when a run stops partway or merges streams
// ("x.mp4.part", "x.f137.mp4", "x.temp.mp4", "x.ytdl"); those are never the
// result. A file with the format's own extension wins over any other.
namespace DownloadedFile {

// Whether a name is one of yt-dlp's intermediates or a hidden file.
bool isIntermediate(const QString& fileName);

// The expected extension of the finished file: "mp4" or "mp3".
QString expectedExtension(OutputFormat format);

// The chosen name among the folder's names (in listing order), or nothing.
std::optional<QString> choose(const QStringList& fileNames, OutputFormat format);

} // namespace DownloadedFile
