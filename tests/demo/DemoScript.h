#pragma once

// scripts/demo.sh as the tests run it: in a process group of its own, so that
// a test that stops waiting ends the script, the program it started and their
// helpers together, and nothing of the run keeps going after the test.

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class DemoScript {
public:
    explicit DemoScript(const QProcessEnvironment& environment);
    // A script still running is ended with its group.
    ~DemoScript();

    DemoScript(const DemoScript&) = delete;
    DemoScript& operator=(const DemoScript&) = delete;

    // Starts the script on the demo folder.
    void start(const QString& folder);
    // Waits for the script to end by itself; past the limit it ends the whole
    // group and gives false.
    bool waitForEnd(int seconds);
    // Ends every process of the group: asked first, then made to.
    void endGroup();

    // The script's process id, which is its group's id too.
    qint64 processId() const { return m_group; }
    // Its exit code when it ended by itself, else -1.
    int exitCode() const { return m_exitCode; }
    // What it printed, both channels together.
    QString output() const { return m_output; }

    // The processes of the group that are still running (zombies left out).
    static QList<qint64> runningInGroup(qint64 group);

private:
    void collect();

    QProcess m_process;
    qint64 m_group = 0;
    int m_exitCode = -1;
    QString m_output;
};
