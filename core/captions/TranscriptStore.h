#pragma once

#include "core/captions/Transcript.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The transcript file "transcript.json" inside a clip's media folder: compact
// JSON with sorted keys, written atomically. Holds no state.
class TranscriptStore {
public:
    static inline const QString fileName = QStringLiteral("transcript.json");

    TranscriptStore() = default;

    QString url(const QString& folder) const;
    // No file gives nothing; a file that cannot be read, is not a transcript or
    // is of a newer version throws TranscriptError.
    std::optional<Transcript> load(const QString& folder) const;
    // Creates the folder when missing and replaces the file whole.
    void save(const Transcript& transcript, const QString& folder) const;
    // Removes the file; never fails.
    void remove(const QString& folder) const;
    // Newly heard words joined to what the folder's file holds now, which
    // another window may have changed since it was read; to `known` when the
    // file can't be read. Stores nothing.
    Transcript joiningHeard(const Transcript& heard, const QString& folder, const std::optional<Transcript>& known) const;

    // The file's bytes for a transcript, and a transcript from them (both throw TranscriptError).
    static QByteArray encode(const Transcript& transcript);
    static Transcript decode(const QByteArray& bytes);
};
