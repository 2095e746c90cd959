/*
 * Recognises the names of export work folders and removes leftover ones by handing that name test
 * to ScratchFolders, which provides the lock path and does the removal.
 */
#include "export/ExportWorkFolders.h"

#include "core/common/ScratchFolders.h"
#include "core/export/OutputFiles.h"

#include <QUuid>

namespace ExportWorkFolders {

QString lockPath(const QString& workFolder) { return ScratchFolders::lockPath(workFolder); }

bool isWorkFolderName(const QString& name)
{
    constexpr qsizetype idLength = 36; // without braces
    if (name.size() <= idLength)
        return false;
    // The id is read from the name's end and both names are rebuilt from it, so a name matches
    // only when it is exactly what that id gives.
    const QUuid id = QUuid::fromString(QStringView(name).right(idLength));
    return !id.isNull() &&
           (name == OutputFiles::exportWorkFolderName(id) || name == OutputFiles::sequenceWorkFolderName(id));
}

QStringList removeLeftovers(const QString& temporaryFolder, const QDateTime& locklessUntouchedSince)
{
    return ScratchFolders::removeLeftovers(temporaryFolder, isWorkFolderName, locklessUntouchedSince);
}

QStringList removeLeftovers(const QString& temporaryFolder)
{
    return ScratchFolders::removeLeftovers(temporaryFolder, isWorkFolderName);
}

} // namespace ExportWorkFolders
