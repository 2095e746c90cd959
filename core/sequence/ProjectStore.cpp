/*
 * Maps each project id to one JSON file in the store's folder and turns file and format failures
 * into the store's errors. save and load meet through filePath, so an id always reaches the same
 * upper-case UUID name; list scans the folder, keeps names whose stem is exactly a 36-character
 * UUID, loads each through load and orders the results newest first.
 */
#include "core/sequence/ProjectStore.h"

#include "core/common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString ProjectStore::filePath(const QUuid& id) const
{
    // The name is the id's upper-case braceless text plus ".json", so every call with one id
    // reaches one path.
    return QDir(m_directory).filePath(uuidText(id) + QStringLiteral(".json"));
}

void ProjectStore::save(const ProjectDocument& document) const
{
    // mkpath also succeeds when the folder already exists, so this only fails when it cannot be
    // made.
    if (!QDir().mkpath(m_directory))
        throw ProjectFileError(QStringLiteral("Could not create the folder “%1”.").arg(m_directory));
    try {
        AtomicFile::write(filePath(document.id), document.encode());
    } catch (const AtomicFile::WriteError& error) {
        // The writer's error is rethrown as ProjectFileError, so callers of the store catch one
        // file error type.
        throw ProjectFileError(error.errorDescription());
    }
}

ProjectDocument ProjectStore::load(const QUuid& id) const
{
    QFile file(filePath(id));
    // A missing path and a directory of that name give the same error, whose message names the
    // file but not its folder.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        throw ProjectFileError(QStringLiteral("The project file “%1” could not be read.")
                                   .arg(QFileInfo(file.fileName()).fileName()));
    // Errors thrown by decode pass through unchanged; the version is checked only once the file
    // has parsed.
    ProjectDocument document = ProjectDocument::decode(file.readAll());
    if (document.version > ProjectDocument::currentVersion)
        throw ProjectStoreError(document.version);
    // The file's name is the project's identity: a copied or hand-edited file
    // whose inner id differs is still opened, saved and deleted as itself.
    document.id = id;
    return document;
}

QList<ProjectDocument> ProjectStore::list() const
{
    QList<ProjectDocument> documents;
    const QStringList entries =
        QDir(m_directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (!entry.endsWith(QStringLiteral(".json")))
            continue;
        const QString stem = entry.chopped(5);
        const QUuid id = QUuid::fromString(stem);
        // The length test refuses braced forms, such as a 38-character "{…}" stem, which
        // fromString would still accept.
        if (stem.size() != 36 || id.isNull())
            continue;
        try {
            documents.append(load(id));
        } catch (const std::exception&) {
            // Unreadable or newer projects are left out.
        }
    }
    // stable_sort keeps the directory's unsorted order among projects with equal modification
    // times.
    std::stable_sort(documents.begin(), documents.end(),
                     [](const ProjectDocument& a, const ProjectDocument& b) { return a.modifiedAt > b.modifiedAt; });
    return documents;
}

void ProjectStore::remove(const QUuid& id) const
{
    QFile file(filePath(id));
    // A file that is already missing counts as a failure, not as removed.
    if (!file.exists() || !file.remove())
        throw ProjectFileError(QStringLiteral("The project file could not be deleted."));
}
