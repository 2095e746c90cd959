#pragma once

#include "core/AppError.h"

// Why a transcript file could not be read or written. Callers treat a failed
// load as no transcript, so these texts only reach the debug log.
class TranscriptError : public AppError {
public:
    enum class Kind {
        newerVersion, // written by a newer application; payload: the version found
        unreadable,   // the file could not be read
        invalid,      // not a transcript: bad JSON, a missing key or a wrong type
        unwritable,   // the folder or the file could not be written, or a number is not finite
    };

    static TranscriptError newerVersion(int version) { return {Kind::newerVersion, version, {}}; }
    static TranscriptError unreadable(const QString& detail) { return {Kind::unreadable, 0, detail}; }
    static TranscriptError invalid(const QString& detail) { return {Kind::invalid, 0, detail}; }
    static TranscriptError unwritable(const QString& detail) { return {Kind::unwritable, 0, detail}; }

    Kind kind() const { return m_kind; }
    // The version number of newerVersion, else 0.
    int version() const { return m_version; }
    QString detail() const { return m_detail; }
    QString errorDescription() const override;

    bool operator==(const TranscriptError& other) const
    {
        return m_kind == other.m_kind && m_version == other.m_version && m_detail == other.m_detail;
    }

private:
    TranscriptError(Kind kind, int version, QString detail) : m_kind(kind), m_version(version), m_detail(std::move(detail)) {}

    Kind m_kind;
    int m_version;
    QString m_detail;
};
