#pragma once

#include "core/AppError.h"
#include "core/sequence/ProjectDocument.h"

#include <QList>
#include <QString>
#include <QUuid>

// A project file of a newer format than this program reads.
class ProjectStoreError : public AppError {
public:
    explicit ProjectStoreError(qint64 version) : m_version(version) {}
    qint64 newerVersion() const { return m_version; }
    QString errorDescription() const override
    {
        return QStringLiteral("The project was saved by a newer Snapkeel (format %1).").arg(m_version);
    }

private:
    qint64 m_version;
};

// A file system failure of the store.
class ProjectFileError : public AppError {
public:
    explicit ProjectFileError(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};

// One project file per project, named by the project's id, in one folder.
// Every call goes straight to the file system.
class ProjectStore {
public:
    explicit ProjectStore(QString directory) : m_directory(std::move(directory)) {}

    const QString& directory() const { return m_directory; }
    QString filePath(const QUuid& id) const;

    // Writes the file atomically, creating the folder when missing.
    void save(const ProjectDocument& document) const;
    // Throws on a missing or unreadable file, and ProjectStoreError for a newer
    // version. The document takes the id its file is named by.
    ProjectDocument load(const QUuid& id) const;
    // Every readable project, one per file, latest modification first; never
    // fails.
    QList<ProjectDocument> list() const;
    void remove(const QUuid& id) const;

private:
    QString m_directory;
};
