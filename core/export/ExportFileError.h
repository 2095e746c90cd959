#pragma once

#include "core/AppError.h"

// A file operation of an export failed (a folder that cannot be made, a copy
// or move into Downloads); the text says what and why.
class ExportFileError : public AppError {
public:
    explicit ExportFileError(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};
