#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of every typed error that reaches the user. Operations that can fail
// throw a subclass; asynchronous ones carry it inside their QFuture.
class AppError : public std::exception {
public:
    // The text a window shows for the error.
    virtual QString errorDescription() const = 0;
    const char* what() const noexcept override
    {
        m_what = errorDescription().toStdString();
        return m_what.c_str();
    }

private:
    mutable std::string m_what;
};

// Thrown into a future when its job was cancelled; never shown to the user.
class CancelledError : public AppError {
public:
    QString errorDescription() const override { return QStringLiteral("Cancelled"); }
};
