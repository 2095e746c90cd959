#pragma once

#include "core/AppError.h"

#include <QString>

// A stored record (a caption style, a headline) that cannot be read: the
// wrong JSON type, or a text that names no known case.
class RecordReadError : public AppError {
public:
    explicit RecordReadError(QString key) : m_key(std::move(key)) {}
    // The record's key whose value was bad; empty when the record itself was.
    QString key() const { return m_key; }
    QString errorDescription() const override
    {
        return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
    }

private:
    QString m_key;
};
