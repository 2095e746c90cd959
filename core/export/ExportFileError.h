#pragma once

#include "core/export/ExportError.h"
#include "core/export/KeptMovie.h"

#include <optional>

// A file operation of an export failed (a folder that cannot be made, a copy
// or move into Downloads); the text says what and why.
class ExportFileError : public ExportError {
public:
    explicit ExportFileError(QString message) : ExportError(Kind::file, std::move(message)) {}
    // A finished export that could not reach its place and is kept elsewhere;
    // the text is the kept movie's sentence.
    explicit ExportFileError(const KeptMovie& kept) : ExportError(Kind::file, kept.sentence()), m_kept(kept) {}

    const std::optional<KeptMovie>& kept() const { return m_kept; }
    // Where the kept movie is; empty when none was kept.
    QString keptFile() const { return m_kept ? m_kept->file : QString(); }

private:
    std::optional<KeptMovie> m_kept;
};
