#pragma once

#include "core/export/ExportError.h"

// A file operation of an export failed (a folder that cannot be made, a copy
// or move into Downloads); the text says what and why.
class ExportFileError : public ExportError {
public:
    explicit ExportFileError(QString message, QString keptFile = QString())
        : ExportError(Kind::file, std::move(message)), m_keptFile(std::move(keptFile))
    {
    }

    // A finished export that could not reach its place: where it is kept
    // instead (the message names that place); empty otherwise.
    const QString& keptFile() const { return m_keptFile; }

private:
    QString m_keptFile;
};
