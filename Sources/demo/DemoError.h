#pragma once

#include "core/AppError.h"

#include <QString>

// A demo step that could not do what it set out to: the text ends the run
// as "failed: <text>".
class DemoError : public AppError {
public:
    explicit DemoError(QString description)
        : m_description(std::move(description))
    {
    }
    QString errorDescription() const override { return m_description; }

private:
    QString m_description;
};
