#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <source_location>

// The application's one log call: a line to standard error and appended to
// "trimora.log" in the user's state folder. The call site fills in its own
// file and line.
void debugLog(const QString& message, const QString& category = QStringLiteral("Trimora"),
              const std::source_location& where = std::source_location::current());

// The same, with the file and line given by the caller.
void debugLog(const QString& message, const QString& category, const char* file, int line);

// One log line as written, ending in a line feed.
QByteArray debugLogLine(const QString& message, const QString& category, const char* file,
                        int line, const QDateTime& now);

// "$XDG_STATE_HOME/Trimora/trimora.log" (default ~/.local/state), fixed on first use.
QString debugLogFilePath();
