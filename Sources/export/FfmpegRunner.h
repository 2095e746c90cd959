#pragma once

#include "export/ExportPhase.h"
#include "shell/kit/ChildProcess.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Runs ffmpeg for the export engine, one run at a time, and reports each run
// through the phase: its share written, then done, failed or (cancelled)
// idle. Main thread only.
class FfmpegRunner : public QObject {
    Q_OBJECT
public:
    using Phase = ExportPhase;
    // Finds the ffmpeg to run.
    using FfmpegLocator = std::function<std::optional<QString>()>;

    explicit FfmpegRunner(FfmpegLocator findFfmpeg, QObject* parent = nullptr);
    // A running ffmpeg is stopped with its whole process group.
    ~FfmpegRunner() override;

    Phase phase() const { return m_phase; }
    void setPhase(const Phase& phase);
    // The running ffmpeg, or null.
    ChildProcess* currentProcess() const { return m_currentProcess; }
    bool cancelRequested() const { return m_cancelRequested; }
    // Stops the current run: it ends as cancelled, with the phase idle. A
    // cancel before a run starts is forgotten when it starts.
    void cancel();

    // Runs ffmpeg with the arguments (ending with the output path) and reports
    // its progress for an output of the given length in seconds. Fails with
    // DownloadError (binaryNotFound, processError) or CancelledError.
    QFuture<void> run(const QStringList& arguments, double totalDuration);

signals:
    void phaseChanged(const ExportPhase& phase);

private:
    FfmpegLocator m_findFfmpeg;
    Phase m_phase = Phase::idle();
    QPointer<ChildProcess> m_currentProcess;
    bool m_cancelRequested = false;
};
