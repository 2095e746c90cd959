#pragma once

#include "core/AppError.h"

// The failures of transcription, with the texts the caption panels show.
class TranscriptionError : public AppError {
public:
    enum class Kind { languageUnsupported, audioExtractionFailed, noAudio, unavailable, notAllowed, scratchFolderFailed };

    // Payload: the language's display name.
    static TranscriptionError languageUnsupported(const QString& name) { return {Kind::languageUnsupported, name}; }
    // Payload: ffmpeg's error output, trimmed.
    static TranscriptionError audioExtractionFailed(const QString& detail) { return {Kind::audioExtractionFailed, detail}; }
    static TranscriptionError noAudio() { return {Kind::noAudio, {}}; }
    static TranscriptionError unavailable() { return {Kind::unavailable, {}}; }
    static TranscriptionError notAllowed() { return {Kind::notAllowed, {}}; }
    // Payload: the folder that could not be made.
    static TranscriptionError scratchFolderFailed(const QString& path) { return {Kind::scratchFolderFailed, path}; }

    Kind kind() const { return m_kind; }
    QString payload() const { return m_payload; }
    QString errorDescription() const override;

    bool operator==(const TranscriptionError& other) const
    {
        return m_kind == other.m_kind && m_payload == other.m_payload;
    }

private:
    TranscriptionError(Kind kind, QString payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    QString m_payload;
};
