#include "demo/ExportLanding.h"

#include "demo/DemoError.h"
#include "export/ExportEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ExportLanding {

QString land(ExportEngine* exporter, const QString& exported, const QString& folder, const QString& name)
{
    if (exporter && !exporter->currentProcess())
        exporter->setPhase(ExportPhase::idle());
    const QString destination = QDir(folder).filePath(name);
    QFile::remove(destination);
    if (!QFile::rename(exported, destination))
        throw DemoError(QStringLiteral("could not move the export to %1").arg(destination));
    // The engine's work folder is left empty; it goes too.
    const QDir work = QFileInfo(exported).dir();
    if (work.dirName().startsWith(QLatin1String("Trimora-export-")))
        QDir().rmdir(work.absolutePath());
    return destination;
}

} // namespace ExportLanding
