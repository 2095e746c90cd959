#pragma once

#include "core/export/ExportPhase.h"
#include "kit/ChildProcess.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QLockFile;
template <typename T> class QPromise;

// One export, from its start to its end, owned by whoever started it (the
// engine holds it too while it runs). It carries its own state: preparing
// (its owner's step before the command, or the command being made), running
// with ffmpeg's progress, then done with its file, failed with the message,
// or cancelled. The state only moves forward, and the end comes once.
// Main thread only.
class ExportJob : public QObject {
    Q_OBJECT
public:
    enum class State { preparing, running, done, failed, cancelled };

    ~ExportJob() override;

    State state() const { return m_state; }
    bool isFinished() const { return m_state == State::done || m_state == State::failed || m_state == State::cancelled; }
    // As windows show it; a cancelled job shows idle.
    ExportPhase phase() const;
    // The file once done.
    QString file() const { return m_state == State::done ? m_file : QString(); }
    // The failure's user-facing text once failed.
    QString message() const { return m_state == State::failed ? m_message : QString(); }

    // The end: the file, or the export's error (CancelledError once cancelled).
    QFuture<QString> result() const { return m_result; }

    // Honoured in every state: before ffmpeg starts nothing starts any more;
    // a running ffmpeg is ended with its whole process group at once. The job
    // is cancelled from this call on; its work folder goes as soon as
    // nothing writes into it. A finished job stays as it ended.
    void cancel();

    // The running ffmpeg, or null.
    ChildProcess* process() const { return m_process; }

signals:
    // The state or the progress moved on.
    void phaseChanged(const ExportPhase& phase);
    // Once, with the state already final.
    void finished();

private:
    friend class ExportEngine;
    friend class FfmpegRunner;

    ExportJob();

    // For the engine and its runner.
    // The folder and its lock (see ScratchFolders), held while the job lives.
    void setWorkFolder(const QString& folder, std::unique_ptr<QLockFile> lock);
    QString workFolder() const { return m_workFolder; }
    void setProcess(ChildProcess* process);
    void setProgress(double progress);
    void finishDone(const QString& file);
    void finishFailed(std::exception_ptr error);
    void finishCancelled();
    void removeWorkFolder();
    // The engine is going and its ffmpeg has ended: an unfinished job ends
    // as cancelled, and only a finished file stays behind.
    void abandon();

    State m_state = State::preparing;
    double m_progress = 0;
    QString m_file;
    QString m_message;
    QString m_workFolder;
    std::unique_ptr<QLockFile> m_workFolderLock;
    QPointer<ChildProcess> m_process;
    std::shared_ptr<QPromise<QString>> m_promise;
    QFuture<QString> m_result;
};
