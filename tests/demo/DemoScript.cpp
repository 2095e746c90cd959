/*
 * Runs scripts/demo.sh as a child that leads a new process group, and ends that whole group when
 * the script outlives a wait or this object. start takes the child's pid as the group id, because
 * setpgid(0, 0) in the child makes the child its group's leader. waitForEnd either collects the
 * output and exit code, or falls back to endGroup, which signals the negative id so that every
 * member of the group gets the signal. The exit code stays -1 unless the script finished normally.
 * runningInGroup scans /proc on its own, so it can still check a group after the script has been
 * reaped.
 */
#include "DemoScript.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <unistd.h>

DemoScript::DemoScript(const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before exec, so the script and everything it starts share a group whose id
    // equals the script's pid.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

DemoScript::~DemoScript()
{
    if (m_process.state() != QProcess::NotRunning)
        endGroup();
}

void DemoScript::start(const QString& folder)
{
    m_process.start(TestSupport::sourcePath(QStringLiteral("scripts/demo.sh")), {folder});
    m_process.waitForStarted(10000);
    m_group = m_process.processId();
}

bool DemoScript::waitForEnd(int seconds)
{
    if (m_process.waitForFinished(seconds * 1000)) {
        collect();
        return true;
    }
    endGroup();
    return false;
}

void DemoScript::endGroup()
{
    if (m_group <= 0)
        return;
    const pid_t group = static_cast<pid_t>(m_group);
    // The script's trap ends the program within its own grace; what is left
    // after ours is killed.
    ::kill(-group, SIGTERM);
    m_process.waitForFinished(15000);
    ::kill(-group, SIGKILL);
    m_process.waitForFinished(5000);
    m_output += QString::fromUtf8(m_process.readAll());
    m_exitCode = -1;
}

void DemoScript::collect()
{
    m_output += QString::fromUtf8(m_process.readAll());
    m_exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QList<qint64> DemoScript::runningInGroup(qint64 group)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp …"; the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        // The fields after the last ')' begin with state; for "12 (a b) S 1 12 …" they are S, 1
        // and 12, so index 2 is the pgrp.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group)
            found.append(pid);
    }
    return found;
}
