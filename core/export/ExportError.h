#pragma once

#include "core/AppError.h"

// Why an export failed on the export's own side (a step its owner runs
// first, a listen say, fails with that step's error). The text is what the
// windows show.
class ExportError : public AppError {
public:
    enum class Kind { ffmpegNotFound, ffmpegFailed, nothingToExport, engineBusy, downloadsFolderNotFound, file };

    static ExportError ffmpegNotFound() { return {Kind::ffmpegNotFound, {}}; }
    // ffmpeg could not start or ended in error; the message says how.
    static ExportError ffmpegFailed(const QString& message) { return {Kind::ffmpegFailed, message}; }
    // No piece of the sequence is long enough to make a file of.
    static ExportError nothingToExport() { return {Kind::nothingToExport, {}}; }
    // Another job holds the engine.
    static ExportError engineBusy() { return {Kind::engineBusy, {}}; }
    static ExportError downloadsFolderNotFound() { return {Kind::downloadsFolderNotFound, {}}; }

    Kind kind() const { return m_kind; }
    // ffmpeg's message, or the file error's text; empty for the other kinds.
    QString payload() const { return m_payload; }
    QString errorDescription() const override;

protected:
    ExportError(Kind kind, QString payload) : m_kind(kind), m_payload(std::move(payload)) {}

private:
    Kind m_kind;
    QString m_payload;
};
