#pragma once

#include "core/AppError.h"

#include <QString>

// Storing a logo failed: the picture could not be read or encoded, or its
// file could not be written.
class BrandingFileError : public AppError {
public:
    enum class Kind { readCorrupt, writeFailed };

    static BrandingFileError readCorrupt() { return BrandingFileError(Kind::readCorrupt, QString()); }
    static BrandingFileError writeFailed(QString detail) { return BrandingFileError(Kind::writeFailed, std::move(detail)); }

    Kind kind() const { return m_kind; }
    QString errorDescription() const override
    {
        if (m_kind == Kind::readCorrupt)
            return QStringLiteral("The file couldn’t be opened because it isn’t in the correct format.");
        return QStringLiteral("The logo couldn’t be saved: ") + m_detail;
    }

private:
    BrandingFileError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}

    Kind m_kind;
    QString m_detail;
};
