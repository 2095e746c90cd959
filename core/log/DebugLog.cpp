/*
 * Writes debug lines to standard error and appends them to a log file under the XDG state folder.
 * debugLogLine() formats one line, and debugLogFilePath() fixes the path once per process.
 * writeDebugLog() writes the same bytes to both targets under one process-wide mutex, opening and
 * closing the file for each line.
 */
#include "core/log/DebugLog.h"

#include "core/common/StorageName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

// Writers from several threads take turns, so two lines never interleave.
std::mutex& writeLock()
{
    static std::mutex lock;
    return lock;
}

QString computeLogFilePath()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, falling back to ~/.local/state.
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = stateHome + QLatin1Char('/') + StorageName::folder;
    QDir().mkpath(folder); // failure is ignored: lines still reach standard error
    return folder + QLatin1Char('/') + StorageName::folder.toLower() + QStringLiteral(".log");
}

void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        // A write cut short by a signal is retried; any other error drops the rest of the line,
        // and a partial write advances and continues.
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= written;
    }
}

} // namespace

QString debugLogFilePath()
{
    // Computed once on first use, so a later change of XDG_STATE_HOME does not move the log.
    static const QString path = computeLogFilePath();
    return path;
}

QByteArray debugLogLine(const QString& message, const QString& category, const char* file,
                        int line, const QDateTime& now)
{
    const QString fileName = QFileInfo(QString::fromUtf8(file)).fileName();
    // Only the source file's base name is kept, so a line reads "[time] [category] name.cpp:42 -
    // message".
    const QString text = QLatin1Char('[') + now.toUTC().toString(Qt::ISODate) + QStringLiteral("] [")
                         + category + QStringLiteral("] ") + fileName + QLatin1Char(':')
                         + QString::number(line) + QStringLiteral(" - ") + message + QLatin1Char('\n');
    return text.toUtf8();
}

void writeDebugLog(const char* file, int line, const QString& message, const QString& category)
{
    // Formatting happens before the lock is taken, so only the two writes hold it.
    const QByteArray bytes = debugLogLine(message, category, file, line, QDateTime::currentDateTimeUtc());
    const QByteArray path = QFile::encodeName(debugLogFilePath());

    std::lock_guard<std::mutex> guard(writeLock());
    writeAll(STDERR_FILENO, bytes);
    // O_APPEND: an existing log is never replaced, even when it can't be opened.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    writeAll(fd, bytes);
    ::close(fd);
}
