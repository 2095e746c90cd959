#pragma once

// Helpers of the export tests: clips over real files, fake ffmpeg programs for
// the failures real ffmpeg cannot be made to show, and a record of phases.

#include "export/ExportEngine.h"
#include "library/MediaClip.h"

#include <QList>
#include <QString>

namespace ExportTestSupport {

// A library clip over the file.
MediaClip clipFor(const QString& path, const QString& title, OutputFormat format = OutputFormat::mp4,
                  std::optional<QSizeF> naturalSize = std::nullopt, bool hasAudio = true,
                  MediaKind kind = MediaKind::video);

// An executable shell script named "ffmpeg" in the folder with the body.
QString writeFakeFfmpeg(const QString& folder, const QByteArray& body);

// Every phase the engine shows, in order: those of the jobs it runs, and
// idle when it comes free.
class PhaseRecorder {
public:
    explicit PhaseRecorder(ExportEngine& engine);
    QList<ExportPhase> phases;
};

// The export work folders now in the temporary folder.
QStringList exportWorkFolders();

} // namespace ExportTestSupport
