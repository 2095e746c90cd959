#include "export/OutputFiles.h"

#include <QDir>
#include <QFileInfo>

namespace OutputFiles {

namespace {

const QString workFolderPrefix = QStringLiteral("Trimora-export-");

} // namespace

QString uniqueDestination(const QString& folder, const QString& fileName)
{
    // A leading point starts a hidden name, not an extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot + 1) : QString();

    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    for (int i = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++i)
        candidate = dir.filePath(base + QStringLiteral(" (%1).").arg(i) + extension);
    return candidate;
}

QString exportWorkFolderName(const QUuid& id)
{
    return workFolderPrefix + id.toString(QUuid::WithoutBraces).toUpper();
}

bool isExportWorkFolder(const QString& folder, const QString& temporaryFolder)
{
    const QFileInfo info(folder);
    const QString name = info.fileName();
    if (!name.startsWith(workFolderPrefix))
        return false;
    const QUuid id = QUuid::fromString(QStringView(name).mid(workFolderPrefix.size()));
    if (id.isNull() || exportWorkFolderName(id) != name)
        return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString temporary = QFileInfo(temporaryFolder).canonicalFilePath();
    return info.isDir() && !info.isSymLink() && !parent.isEmpty() && parent == temporary;
}

} // namespace OutputFiles
