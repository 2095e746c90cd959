/*
 * Finds demo failures logged after the watch was made. The constructor records how long the debug
 * log is. firstFailure reopens the log at that offset, reads it line by line, takes the text after
 * " - " and tests it with reportsFailure.
 */
#include "demo/StepFailureWatch.h"

#include "log/DebugLog.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString demoPrefix = QStringLiteral("[demo] ");

} // namespace

StepFailureWatch::StepFailureWatch()
    : m_start(QFileInfo(debugLogFilePath()).size())
{
}

bool StepFailureWatch::reportsFailure(const QString& message)
{
    // Both the prefix and a marker are needed: "[demo] export FAILED" counts, "export FAILED"
    // alone does not.
    return message.startsWith(demoPrefix) &&
           (message.contains(QLatin1String("FAILED")) || message.contains(QLatin1String("did not finish")));
}

std::optional<QString> StepFailureWatch::firstFailure() const
{
    QFile log(debugLogFilePath());
    // A log that cannot be opened or positioned counts as no failure.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_start))
        return std::nullopt;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).trimmed();
        // A line reads "[time] [category] file:line - message".
        const qsizetype separator = line.indexOf(QLatin1String(" - "));
        // Lines without the separator, such as continuation lines, are skipped.
        if (separator < 0)
            continue;
        const QString message = line.mid(separator + 3);
        if (reportsFailure(message))
            return message.mid(demoPrefix.size());
    }
    return std::nullopt;
}
