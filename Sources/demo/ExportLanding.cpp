#include "demo/ExportLanding.h"

#include "core/common/AtomicFile.h"
#include "demo/DemoError.h"
#include "core/export/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ExportLanding {

QString landedName(const QString& name, const QString& exported)
{
    const QString suffix = QFileInfo(exported).suffix();
    if (suffix.isEmpty())
        return name;
    const QString base = QFileInfo(name).suffix().isEmpty() ? name : name.left(name.size() - QFileInfo(name).suffix().size() - 1);
    return base + QLatin1Char('.') + suffix;
}

QString land(const QString& exported, const QString& folder, const QString& name)
{
    const QString destination = QDir(folder).filePath(landedName(name, exported));
    QFile::remove(destination);
    // The work folder may lie on another file system: then the movie is
    // copied whole before it appears under its name.
    try {
        AtomicFile::move(exported, destination);
    } catch (const AtomicFile::WriteError& error) {
        throw DemoError(
            QStringLiteral("Could not move the export to “%1”: %2").arg(destination, error.errorDescription()));
    }
    // The engine made a work folder for this one export; what else it left
    // there (the captions script) goes with it.
    const QString holder = QFileInfo(exported).absolutePath();
    if (OutputFiles::isExportWorkFolder(holder, QDir::tempPath()))
        QDir(holder).removeRecursively();
    else
        QDir().rmdir(holder); // only when nothing else is in it
    return destination;
}

} // namespace ExportLanding
