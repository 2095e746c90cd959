/*
 * Helpers of the export tests: a library clip record over a local file, an ffmpeg shell script
 * written from a given body, a recorder of the engine's phase changes, and a listing of export
 * work folders in the temporary folder.
 */
#include "ExportTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

namespace ExportTestSupport {

MediaClip clipFor(const QString& path, const QString& title, OutputFormat format, std::optional<QSizeF> naturalSize,
                  bool hasAudio, MediaKind kind)
{
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.title = title;
    clip.fileURL = QUrl::fromLocalFile(path);
    clip.format = format;
    clip.kind = kind;
    clip.naturalSize = naturalSize;
    clip.hasAudio = hasAudio;
    return clip;
}

QString writeFakeFfmpeg(const QString& folder, const QByteArray& body)
{
    const QString path = folder + QStringLiteral("/ffmpeg");
    // The shebang is prefixed, so callers pass only shell commands. An empty returned path means
    // the script could not be written.
    if (!TestSupport::writeExecutable(path, "#!/bin/sh\n" + body))
        return {};
    return path;
}

PhaseRecorder::PhaseRecorder(ExportEngine& engine)
{
    // The engine is the connection's context, so recording stops when the engine is destroyed. The
    // recorder must still exist whenever the engine emits.
    QObject::connect(&engine, &ExportEngine::phaseChanged, &engine,
                     [this](const ExportPhase& phase) { phases.append(phase); });
}

QStringList exportWorkFolders()
{
    // Folders are matched by name pattern only, so folders left by any other export in this
    // temporary folder are listed too.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("Trimora-export-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace ExportTestSupport
