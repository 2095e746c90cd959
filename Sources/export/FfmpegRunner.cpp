#include "export/FfmpegRunner.h"

#include "core/export/ExportError.h"
#include "export/ExportJob.h"
#include "core/export/ExportProgress.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/FontTable.h"
#include "kit/PieceLog.h"
#include "kit/WorkPriority.h"

#include <QPromise>
#include <QStringDecoder>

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

// The processes are children: deleting one ends its whole process group.
FfmpegRunner::~FfmpegRunner() = default;

QFuture<void> FfmpegRunner::run(const QStringList& arguments, double totalDuration,
                                const std::shared_ptr<ExportJob>& job,
                                const std::optional<ExportFailure::Subject>& subject)
{
    if (job->isFinished())
        return Async::failed<void>(CancelledError());
    const std::optional<QString> ffmpeg = m_findFfmpeg();
    if (!ffmpeg)
        return Async::failed<void>(ExportError::ffmpegNotFound());

    // Global options: ffmpeg takes them after the output path as well.
    QStringList full = arguments;
    full << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-nostats")
         << QStringLiteral("-loglevel") << QStringLiteral("error");
    auto* process = new ChildProcess(*ffmpeg, full, this);
    process->setKeepOutput(false);
    // Captions and names are drawn in the stand-in faces of the one font table.
    process->setEnvironment(FontTable::environment());
    job->setProcess(process);
    job->setProgress(0);
    debugLog(QStringLiteral("ffmpeg ") + arguments.join(QLatin1Char(' ')));
    // The user waits for it: side work yields until it ends.
    auto urgent = std::make_shared<WorkPriority::UrgentWork>();
    auto piece = std::make_shared<PieceLog>(QStringLiteral("export run"));

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto errors = std::make_shared<QByteArray>();
    const std::weak_ptr<ExportJob> weakJob = job;

    // Whole lines only: a progress line split across reads is joined first.
    connect(process, &ChildProcess::standardOutputLine, this, [weakJob, totalDuration](const QByteArray& line) {
        const std::shared_ptr<ExportJob> owner = weakJob.lock();
        if (!owner)
            return;
        if (const std::optional<double> share = ExportProgress::fraction(line, totalDuration))
            owner->setProgress(*share);
    });
    connect(process, &ChildProcess::standardErrorLine, this, [errors](const QByteArray& line) {
        if (!errors->isEmpty())
            errors->append('\n');
        errors->append(line);
    });
    connect(process, &ChildProcess::finished, this,
            [process, promise, errors, weakJob, piece, urgent, subject](const ProcessResult& result) mutable {
        piece->end(result.succeeded() ? QStringLiteral("done") : QStringLiteral("not done"));
        urgent.reset();
        process->deleteLater();
        const std::shared_ptr<ExportJob> owner = weakJob.lock();
        if (owner && owner->process() == process)
            owner->setProcess(nullptr);
        // A cancelled job's folder goes once ffmpeg no longer writes into it.
        if (owner && owner->state() == ExportJob::State::cancelled)
            owner->removeWorkFolder();

        if (result.succeeded() && !(owner && owner->isFinished())) {
            promise->finish();
            return;
        }
        if (result.cancelled || !owner || owner->isFinished()) {
            promise->setException(std::make_exception_ptr(CancelledError()));
            promise->finish();
            return;
        }
        QString message;
        if (result.failedToStart) {
            debugLog(QStringLiteral("ffmpeg could not be started: ") + result.errorString);
            message = subject ? ExportFailure::notStarted(*subject)
                              : QStringLiteral("Could not start ffmpeg: ") + result.errorString;
        } else {
            const QString printed = errorText(*errors);
            // All of it, whatever its bytes, for whoever reads the log.
            const QString logged = QString::fromUtf8(*errors).trimmed().replace(QLatin1Char('\n'), QStringLiteral(" | "));
            debugLog(QStringLiteral("ffmpeg failed with code %1: ").arg(result.exitCode)
                     + (logged.isEmpty() ? QStringLiteral("(nothing printed)") : logged));
            if (subject)
                message = ExportFailure::sentence(printed, *subject);
            else if (!printed.isEmpty())
                message = printed;
            else
                message = QStringLiteral("ffmpeg exited with code %1").arg(result.exitCode);
        }
        promise->setException(std::make_exception_ptr(ExportError::ffmpegFailed(message)));
        promise->finish();
    });

    process->start();
    return promise->future();
}
