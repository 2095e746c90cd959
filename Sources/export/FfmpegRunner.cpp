#include "export/FfmpegRunner.h"

#include "downloads/DownloadError.h"
#include "export/ExportProgress.h"
#include "log/DebugLog.h"
#include "shell/kit/Async.h"
#include "shell/kit/FontTable.h"
#include "shell/kit/PieceLog.h"
#include "shell/kit/WorkPriority.h"

#include <QPromise>
#include <QStringDecoder>

#include <memory>

namespace {

// ffmpeg's standard error as the failure's text: empty when it is not UTF-8.
QString errorText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text.trimmed();
}

} // namespace

FfmpegRunner::FfmpegRunner(FfmpegLocator findFfmpeg, QObject* parent)
    : QObject(parent), m_findFfmpeg(std::move(findFfmpeg))
{
}

FfmpegRunner::~FfmpegRunner()
{
    // At quit a running export is stopped with its whole process group.
    if (m_currentProcess) {
        m_currentProcess->disconnect(this);
        delete m_currentProcess.data();
    }
}

void FfmpegRunner::setPhase(const Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(m_phase);
}

void FfmpegRunner::cancel()
{
    m_cancelRequested = true;
    if (m_currentProcess)
        m_currentProcess->cancel();
}

QFuture<void> FfmpegRunner::run(const QStringList& arguments, double totalDuration)
{
    const std::optional<QString> ffmpeg = m_findFfmpeg();
    if (!ffmpeg)
        return Async::failed<void>(DownloadError::binaryNotFound(QStringLiteral("ffmpeg")));

    m_cancelRequested = false;
    setPhase(Phase::running(0));

    // Global options: ffmpeg takes them after the output path as well.
    QStringList full = arguments;
    full << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-nostats")
         << QStringLiteral("-loglevel") << QStringLiteral("error");
    auto* process = new ChildProcess(*ffmpeg, full, this);
    process->setKeepOutput(false);
    // Captions and names are drawn in the stand-in faces of the one font table.
    process->setEnvironment(FontTable::environment());
    m_currentProcess = process;
    debugLog(QStringLiteral("ffmpeg ") + arguments.join(QLatin1Char(' ')));
    // The user waits for it: side work yields until it ends.
    auto urgent = std::make_shared<WorkPriority::UrgentWork>();
    auto piece = std::make_shared<PieceLog>(QStringLiteral("export run"));

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto errors = std::make_shared<QByteArray>();

    // Whole lines only: a progress line split across reads is joined first.
    connect(process, &ChildProcess::standardOutputLine, this, [this, process, totalDuration](const QByteArray& line) {
        if (m_currentProcess != process)
            return;
        if (const std::optional<double> share = ExportProgress::fraction(line, totalDuration))
            setPhase(Phase::running(*share));
    });
    connect(process, &ChildProcess::standardErrorLine, this, [errors](const QByteArray& line) {
        if (!errors->isEmpty())
            errors->append('\n');
        errors->append(line);
    });
    connect(process, &ChildProcess::finished, this, [this, process, promise, errors, piece, urgent](const ProcessResult& result) mutable {
        piece->end(result.succeeded() ? QStringLiteral("done") : QStringLiteral("not done"));
        urgent.reset();
        if (m_currentProcess == process)
            m_currentProcess = nullptr;
        process->deleteLater();

        if (result.succeeded()) {
            setPhase(Phase::running(1.0));
            promise->finish();
            return;
        }
        if (m_cancelRequested || result.cancelled) {
            setPhase(Phase::idle());
            promise->setException(std::make_exception_ptr(CancelledError()));
            promise->finish();
            return;
        }
        QString message;
        if (result.failedToStart) {
            message = QStringLiteral("Could not start ffmpeg: ") + result.errorString;
        } else {
            message = errorText(*errors);
            if (message.isEmpty())
                message = QStringLiteral("ffmpeg exited with code %1").arg(result.exitCode);
        }
        const DownloadError error = DownloadError::processError(message);
        setPhase(Phase::failed(error.errorDescription()));
        promise->setException(std::make_exception_ptr(error));
        promise->finish();
    });

    process->start();
    return promise->future();
}
