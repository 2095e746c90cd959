#pragma once

#include "core/export/ExportError.h"

// A file operation of an export failed (a folder that cannot be made, a copy
// or move into Downloads); the text says what and why.
class ExportFileError : public ExportError {
public:
    explicit ExportFileError(QString message) : ExportError(Kind::file, std::move(message)) {}
};
