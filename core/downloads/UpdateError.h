#pragma once

#include "core/AppError.h"

// The failure of a downloader check or install, carrying the text to show.
class UpdateError : public AppError {
public:
    explicit UpdateError(QString message) : m_message(std::move(message)) {}
    QString message() const { return m_message; }
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};
