#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "core/common/LineSplitter.h"

#include <functional>
#include <memory>

class QTimer;
template <typename T> class QPromise;

// How one run of a child process ended.
struct ProcessResult {
    int exitCode = -1;
    bool failedToStart = false; // the program could not be started at all
    bool crashed = false;       // ended by a signal
    bool timedOut = false;      // ended by us after its time limit
    bool cancelled = false;     // ended by cancel()
    QString errorString;        // why it failed to start
    QByteArray standardOutput;  // kept unless setKeepOutput(false)
    QByteArray standardError;

    bool succeeded() const { return !failedToStart && !crashed && !timedOut && !cancelled && exitCode == 0; }
};

// The one runner of external programs. It starts a program with an argument
// list (never through a shell) in a process group of its own, hands its output
// over line by line, and cancel() or a time limit ends the whole group, so no
// grandchild (yt-dlp's ffmpeg, say) outlives it.
//
// start() runs asynchronously on the owner's thread and event loop; run() is
// the blocking form for short programs and worker threads.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    ChildProcess(QString program, QStringList arguments, QObject* parent = nullptr);
    ~ChildProcess() override;

    void setWorkingDirectory(const QString& directory);
    void setEnvironment(const QProcessEnvironment& environment);
    // Milliseconds; 0 (the default) means no limit.
    void setTimeout(int milliseconds);
    // Whether the whole output is kept in the result (default true).
    void setKeepOutput(bool keep);
    // Bytes written to the program's standard input, which is then closed.
    void setStandardInput(const QByteArray& bytes);

    QString program() const { return m_program; }
    QStringList arguments() const { return m_arguments; }

    // Starts the program; the future finishes with the result (never throws).
    QFuture<ProcessResult> start();
    // Ends the program and its whole process group; the result says cancelled.
    void cancel();
    bool isRunning() const;
    qint64 processId() const;

    // Runs the program to its end, blocking the calling thread, at the
    // calling thread's work priority: a side program starts once no urgent
    // work runs and holds still whenever some begins, its time limit leaving
    // that time out.
    static ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMilliseconds = 0,
                             const QProcessEnvironment& environment = QProcessEnvironment());
    // The same for work that can be called off: the check is asked every few
    // milliseconds, and once it says so the whole process group ends at once
    // and the result says cancelled.
    using CancelCheck = std::function<bool()>;
    static ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMilliseconds,
                             const QProcessEnvironment& environment, const CancelCheck& cancelled);

signals:
    void standardOutputLine(const QByteArray& line);
    void standardErrorLine(const QByteArray& line);
    // Raw bytes as they arrive, for programs that write binary output.
    void standardOutputBytes(const QByteArray& bytes);
    void finished(const ProcessResult& result);

private:
    void readStandardOutput();
    void readStandardError();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onErrorOccurred(QProcess::ProcessError error);
    void terminateGroup();
    void complete();

    QString m_program;
    QStringList m_arguments;
    QString m_workingDirectory;
    QProcessEnvironment m_environment;
    bool m_hasEnvironment = false;
    int m_timeoutMs = 0;
    bool m_keepOutput = true;
    QByteArray m_standardInput;
    bool m_hasStandardInput = false;

    QProcess* m_process = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_killTimer = nullptr;
    qint64 m_pid = 0;
    LineSplitter m_stdoutLines;
    LineSplitter m_stderrLines;
    ProcessResult m_result;
    std::shared_ptr<QPromise<ProcessResult>> m_promise;
    bool m_done = false;
};

// Ends a process group by its leader's id: SIGTERM, then SIGKILL after a grace.
void killProcessGroup(qint64 groupId, int graceMilliseconds = 1500);
