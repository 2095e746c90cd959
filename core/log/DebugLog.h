#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The application's one log call, debugLog(message) or debugLog(message, category):
// a line to standard error and appended to "trimora.log" in the user's state
// folder. A macro so that the call site's own file and line go with it, on
// every compiler the project builds with.
#define debugLog(...) writeDebugLog(__FILE__, __LINE__, __VA_ARGS__)

// The same, with the file and line given by the caller.
void writeDebugLog(const char* file, int line, const QString& message,
                   const QString& category = QStringLiteral("Trimora"));

// One log line as written, ending in a line feed.
QByteArray debugLogLine(const QString& message, const QString& category, const char* file,
                        int line, const QDateTime& now);

// "$XDG_STATE_HOME/Trimora/trimora.log" (default ~/.local/state), fixed on first use.
QString debugLogFilePath();
