#pragma once

#include "core/AppError.h"

#include <QString>

// A timeline clip record or a project file that cannot be read: a missing or
// mistyped key, a bad UUID or date, an unknown value.
class SequenceFormatError : public AppError {
public:
    explicit SequenceFormatError(QString detail) : m_detail(std::move(detail)) {}
    QString errorDescription() const override
    {
        return QStringLiteral("The project could not be read: ") + m_detail;
    }
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};
