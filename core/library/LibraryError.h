#pragma once

#include "core/AppError.h"

// A file operation of the clip library failed (creating a folder, copying or
// moving a file, writing the index); the text is the system's own.
class LibraryError : public AppError {
public:
    explicit LibraryError(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};
