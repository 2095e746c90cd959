#pragma once

#include "core/AppError.h"

// The error of the external programs and of files used across the application.
class DownloadError : public AppError {
public:
    enum class Kind { binaryNotFound, processError, parseError, fileNotFound };

    static DownloadError binaryNotFound(const QString& name) { return {Kind::binaryNotFound, name}; }
    static DownloadError processError(const QString& message) { return {Kind::processError, message}; }
    static DownloadError parseError() { return {Kind::parseError, {}}; }
    static DownloadError fileNotFound() { return {Kind::fileNotFound, {}}; }

    Kind kind() const { return m_kind; }
    // The program name of binaryNotFound, the message of processError, else empty.
    QString payload() const { return m_payload; }
    QString errorDescription() const override;

    bool operator==(const DownloadError& other) const
    {
        return m_kind == other.m_kind && m_payload == other.m_payload;
    }

private:
    DownloadError(Kind kind, QString payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    QString m_payload;
};
