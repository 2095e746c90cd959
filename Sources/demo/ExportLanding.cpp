#include "demo/ExportLanding.h"

#include "common/AtomicFile.h"
#include "export/ExportEngine.h"
#include "export/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ExportLanding {

QString land(ExportEngine* engine, const QString& exported, const QString& folder, const QString& name)
{
    if (engine)
        engine->setPhase(ExportPhase::idle());
    const QString destination = QDir(folder).filePath(name);
    QFile::remove(destination); // an older run's file; a failure shows in the move
    AtomicFile::move(exported, destination);
    // Only an export work folder of ours is removed.
    const QString holder = QFileInfo(exported).absolutePath();
    if (OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
        QDir(holder).removeRecursively();
    return destination;
}

} // namespace ExportLanding
