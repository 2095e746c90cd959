#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QString>

// Replacing a file in one step, for every file the program writes: the bytes
// go to a temporary file beside it, every write and the sync to disk are
// checked, and only then is it renamed over the old one. A full disk, a size
// limit or a vanished folder leaves the old file whole and throws.
namespace AtomicFile {

class WriteError : public AppError {
public:
    WriteError(QString path, QString reason) : m_path(std::move(path)), m_reason(std::move(reason)) {}
    QString errorDescription() const override { return m_reason; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    QString m_reason;
};

// Throws WriteError with the system's words for what failed.
void write(const QString& path, const QByteArray& bytes);

// Copies a file the same way, reading it piece by piece: the destination is
// either the whole copy or what it was before.
void copy(const QString& source, const QString& destination);

// Moves a file: renamed where it can be, else copied as above and only then
// removed. On failure the source stays and nothing is left at the destination.
void move(const QString& source, const QString& destination);

} // namespace AtomicFile
