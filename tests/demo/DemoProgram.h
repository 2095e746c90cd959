#pragma once

// The built program and its demo outputs, for the tests that run it whole.

#include "DemoScript.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace DemoProgram {

inline QString path()
{
    return QDir::cleanPath(QStringLiteral(SNAPKEEL_TEST_BIN_DIR) + QStringLiteral("/../../Sources/snapkeel"));
}

// A text file's contents, "<missing>" when it cannot be read.
inline QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// What one run of scripts/demo.sh left behind.
struct DemoOutcome {
    QString folder;
    int exitCode = -1;
    QString done;
    QString log;
    QString said; // what the script printed

    // For a failure message: what the script said and the log's tail.
    std::string story() const { return (said + QStringLiteral("\n") + log.right(6000)).toStdString(); }

    QString file(const QString& name) const { return QDir(folder).filePath(name); }
    bool has(const QString& name) const { return QFileInfo::exists(file(name)); }
    // The scenario's own log lines, after the prefix.
    QStringList lines(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(prefix);
            if (at >= 0)
                found.append(line.mid(at + prefix.size()));
        }
        return found;
    }
};

// scripts/demo.sh with one scenario on the files, offscreen as CI runs it,
// into the folder, with a temporary folder of its own beside it; more sets
// further variables.
inline DemoOutcome runDemo(const QString& folder, const QString& scenario, const QStringList& files,
                           const QHash<QString, QString>& more = {}, int timeoutSeconds = 400)
{
    DemoOutcome run;
    run.folder = folder;
    const QString temporary = folder + QStringLiteral(" tmp");
    QDir().mkpath(temporary);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNAPKEEL"), path());
    environment.insert(QStringLiteral("DEMO_TIMEOUT"), QString::number(timeoutSeconds));
    environment.insert(QStringLiteral("DEMO_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("TRIMORA_DEMO_ONLY"), scenario);
    environment.insert(QStringLiteral("TRIMORA_DEMO_FILES"), files.join(QLatin1Char(':')));
    environment.remove(QStringLiteral("TRIMORA_LIBRARY_DIR"));
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        environment.insert(it.key(), it.value());
    DemoScript script(environment);
    script.start(folder);
    if (!script.waitForEnd(timeoutSeconds + 60))
        ADD_FAILURE() << "demo.sh did not end";
    run.exitCode = script.exitCode();
    run.said = script.output();
    run.done = readAll(run.file(QStringLiteral("done.txt")));
    run.log = readAll(run.file(QStringLiteral("demo.log")));
    return run;
}

} // namespace DemoProgram
