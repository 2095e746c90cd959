/*
 * Runs yt-dlp as a child process either to read media details or to download a file into a fresh,
 * locked scratch folder, and reports through stateChanged and QFutures. A download runs download,
 * runAttempt, attemptEnded, then checkFile with an optional ffprobe stream check, and ends in
 * finishDownload. A failure goes to attemptFailed, which may wait on the RetryClock, empty the
 * folder and run again. A details read runs fetchDetails, detailsRunEnded, an optional ffprobe
 * duration probe, then detailsReady. m_currentProcess names the one process whose output counts,
 * m_download and m_details hold the live jobs, and each job's done flag lets its promise finish
 * only once.
 */
#include "downloads/DownloadEngine.h"

#include "core/common/ScratchFolders.h"
#include "core/common/StorageName.h"
#include "core/downloads/DownloadError.h"
#include "core/downloads/DownloadFailure.h"
#include "core/downloads/DownloadProgress.h"
#include "core/downloads/DownloadedFile.h"
#include "downloads/MediaStreamCheck.h"
#include "core/downloads/OutputTail.h"
#include "downloads/RetryClock.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QPromise>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace {

// Alternatives separated by '/' are tried in turn: H.264 video up to 1080 lines with m4a audio,
// then any mp4 video up to 1080 with m4a audio, then a single mp4 file, then whatever is best.
const QString mp4Selector = QStringLiteral(
    "bestvideo[vcodec^=avc1][height<=1080]+bestaudio[ext=m4a]/bestvideo[ext=mp4][height<=1080]+bestaudio[ext=m4a]/"
    "best[ext=mp4]/best");

// The shortest text that reads back as the same number, integral values with
// one decimal place ("12.0", "34.5").
QString secondsText(double seconds)
{
    // 12 prints as "12" and gains ".0"; a value printed in exponent form, such as 1e+21, and any
    // infinite or NaN value are left as they are.
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(seconds) && seconds == std::floor(seconds) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// What was wrong with the file of a run that reported success.
enum class FileProblem { none, missing, empty, noMedia };

QString fileProblemText(FileProblem problem)
{
    switch (problem) {
    case FileProblem::missing:
        return QStringLiteral("the downloaded file is missing");
    case FileProblem::empty:
        return QStringLiteral("the downloaded file is empty");
    case FileProblem::noMedia:
        return QStringLiteral("the downloaded file holds no audio or video");
    case FileProblem::none:
        break;
    }
    return {};
}

// Clears a folder's contents but keeps the folder itself, so the job's folder path stays valid for
// the next attempt.
void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A symbolic link to a folder is removed as a link and is not followed into.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

bool isWebAddress(const QString& address)
{
    // Only http or https addresses with a host pass, so a local path or a malformed address is
    // never probed.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// One download across all its attempts, shared by the callbacks that outlive each process. done is
// set when the promise is finished, and every later callback checks it and returns.
struct DownloadEngine::DownloadJob {
    QPromise<QString> promise;
    OutputFormat format = OutputFormat::mp4;
    QString ytDlp;
    std::optional<QString> ffprobe;
    QStringList arguments;
    // 2 for a whole mp4 download, 1 otherwise; it goes to the progress reader.
    int expectedStreams = 1;
    // The padded section's length, so progress can be measured against the section and not the
    // whole video.
    std::optional<double> sectionSeconds;
    QString folder;
    int attempt = 1;
    bool done = false;
};

struct DownloadEngine::DetailsJob {
    QPromise<VideoDetails> promise;
    VideoDetails details;
    bool done = false;
};

// A finished run's result together with the last output lines its OutputTail kept.
struct DownloadEngine::RunOutcome {
    ProcessResult result;
    QStringList tail;
};

DownloadEngine::DownloadEngine(QObject* parent) : DownloadEngine(Services{}, parent) {}

// Missing services fall back to a timer-based retry clock and to BinaryManager lookup; either can
// be supplied instead.
DownloadEngine::DownloadEngine(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    if (!m_services.clock)
        m_services.clock = std::make_shared<TimerRetryClock>();
    if (!m_services.findProgram)
        m_services.findProgram = [](BinaryManager::Binary binary) { return BinaryManager::path(binary); };
}

DownloadEngine::~DownloadEngine()
{
    // Set first, so any job callback that still runs treats its job as cancelled.
    m_cancelRequested = true;
    // Deleting a running process kills its whole group and waits for it, so
    // no ffmpeg started by yt-dlp keeps writing into the folder removed below.
    const QList<ChildProcess*> processes = findChildren<ChildProcess*>(Qt::FindDirectChildrenOnly);
    for (ChildProcess* process : processes) {
        // Disconnecting before the delete keeps the process's finished signal from reaching the
        // engine while it is being destroyed.
        process->disconnect(this);
        delete process;
    }
    m_currentProcess = nullptr;
    if (m_download && !m_download->done) {
        m_download->done = true;
        QDir(m_download->folder).removeRecursively();
        m_download->promise.setException(std::make_exception_ptr(CancelledError()));
        m_download->promise.finish();
    }
    if (m_details && !m_details->done) {
        m_details->done = true;
        m_details->promise.setException(std::make_exception_ptr(CancelledError()));
        m_details->promise.finish();
    }
    cleanupTempDir();
}

void DownloadEngine::setState(const DownloadState& state)
{
    // Equal states are not emitted again.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(m_state);
}

void DownloadEngine::setDownloadedFilePath(const std::optional<QString>& path)
{
    if (m_downloadedFilePath == path)
        return;
    m_downloadedFilePath = path;
    emit downloadedFilePathChanged(path);
}

std::optional<QString> DownloadEngine::findProgram(BinaryManager::Binary binary) const
{
    return m_services.findProgram(binary);
}

QString DownloadEngine::pathRecordName() { return QStringLiteral(".downloaded-path"); }

QStringList DownloadEngine::downloadArguments(const QString& url, OutputFormat format,
                                              const std::optional<SectionRequest>& section,
                                              std::optional<double> videoDuration, const QString& ffmpegPath,
                                              const QString& folder)
{
    QStringList arguments;
    if (format == OutputFormat::mp4)
        arguments << QStringLiteral("-f") << mp4Selector << QStringLiteral("--merge-output-format") << QStringLiteral("mp4");
    else
        arguments << QStringLiteral("-x") << QStringLiteral("--audio-format") << QStringLiteral("mp3");
    if (section)
        arguments << QStringLiteral("--download-sections") << section->downloadSectionsArgument(videoDuration);
    // yt-dlp is given the folder that holds ffmpeg, not the binary's own path.
    arguments << QStringLiteral("--ffmpeg-location") << QFileInfo(ffmpegPath).path();
    // Titles are cut to 80 characters in the file name.
    arguments << QStringLiteral("-o") << folder + QStringLiteral("/%(title).80s.%(ext)s");
    // yt-dlp writes the final file's path here, so the result is known by
    // name rather than guessed from what lies in the folder.
    arguments << QStringLiteral("--print-to-file") << QStringLiteral("after_move:filepath")
              << folder + QLatin1Char('/') + pathRecordName();
    arguments << QStringLiteral("--no-playlist") << QStringLiteral("--newline") << QStringLiteral("--no-warnings")
              << QStringLiteral("--progress");
    // Nothing after "--" is read as an option, whatever the link holds.
    arguments << QStringLiteral("--") << url;
    return arguments;
}

ChildProcess* DownloadEngine::startProcess(const QString& program, const QStringList& arguments,
                                           std::function<void(const QString&)> lineHandler,
                                           std::function<void(const ProcessResult&)> done, int timeoutMilliseconds)
{
    auto* process = new ChildProcess(program, arguments, this);
    // Output is kept whole only when no line handler reads it; the details and ffprobe runs read
    // it from the result.
    process->setKeepOutput(!lineHandler);
    if (timeoutMilliseconds > 0)
        process->setTimeout(timeoutMilliseconds);
    if (lineHandler) {
        // Lines arrive whole: a line cut by a pipe read waits for its end.
        const auto handle = [this, process, lineHandler](const QByteArray& line) {
            // Lines from a process that is no longer current are dropped, so a cancelled or
            // replaced run cannot move the state.
            if (m_currentProcess == process)
                lineHandler(QString::fromUtf8(line));
        };
        connect(process, &ChildProcess::standardOutputLine, this, handle);
        connect(process, &ChildProcess::standardErrorLine, this, handle);
    }
    connect(process, &ChildProcess::finished, this, [this, process, done](const ProcessResult& result) {
        // The process is released before `done` runs, so `done` may start the next process and
        // make it current.
        releaseProcess(process);
        done(result);
    });
    // Any earlier process stops being current here without being stopped.
    m_currentProcess = process;
    process->start();
    return process;
}

void DownloadEngine::releaseProcess(ChildProcess* process)
{
    if (m_currentProcess == process)
        m_currentProcess = nullptr;
    // deleteLater is used because this runs from the process's own finished signal.
    process->disconnect(this);
    process->deleteLater();
}

// MARK: downloading

QFuture<QString> DownloadEngine::download(const QString& url, OutputFormat format,
                                          std::optional<SectionRequest> section, std::optional<double> videoDuration)
{
    QString sectionLog = QStringLiteral("whole");
    if (section)
        sectionLog = secondsText(section->start) + QLatin1Char('-') + secondsText(section->end);
    debugLog(QStringLiteral("download: format=") + OutputFormats::rawValue(format) + QStringLiteral(", section=")
             + sectionLog + QStringLiteral(", url=") + url);

    // The flag is cleared only by fetchDetails, so after cancel() every download fails as
    // cancelled until a details read starts.
    if (m_cancelRequested)
        return Async::failed<QString>(CancelledError());
    if (section && !section->isFinite())
        return Async::failed<QString>(
            DownloadError::processError(QStringLiteral("The section's start or end is not a valid time.")));
    // A non-finite length is treated as unknown rather than as an error.
    if (videoDuration && !std::isfinite(*videoDuration))
        videoDuration.reset();

    const auto ytDlp = findProgram(BinaryManager::Binary::ytDlp);
    if (!ytDlp) {
        setState(DownloadState::failed(QStringLiteral("yt-dlp binary not found")));
        return Async::failed<QString>(DownloadError::binaryNotFound(QStringLiteral("yt-dlp")));
    }
    const auto ffmpeg = findProgram(BinaryManager::Binary::ffmpeg);
    if (!ffmpeg) {
        setState(DownloadState::failed(QStringLiteral("ffmpeg binary not found")));
        return Async::failed<QString>(DownloadError::binaryNotFound(QStringLiteral("ffmpeg")));
    }

    setState(DownloadState::downloading(0));
    // The previous scratch folder goes before a new one is made, so at most one is current.
    cleanupTempDir();

    // The name is the storage prefix, a dash and an upper-case UUID; removeLeftovers looks for the
    // same shape.
    const QString folder = QDir::tempPath() + QLatin1Char('/') + StorageName::folder + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    std::unique_ptr<QLockFile> lock = ScratchFolders::make(folder);
    if (!lock)
        return Async::failed<QString>(DownloadError::processError(
            QStringLiteral("Could not create the folder “") + folder + QStringLiteral("”.")));
    m_currentTempDir = folder;
    m_currentTempDirLock = std::move(lock);

    auto job = std::make_shared<DownloadJob>();
    job->promise.start();
    job->format = format;
    job->ytDlp = *ytDlp;
    job->ffprobe = MediaStreamCheck::ffprobePath(ffmpeg);
    job->arguments = downloadArguments(url, format, section, videoDuration, *ffmpeg, folder);
    // A section or an mp3 download is one stream; a whole mp4 is two.
    job->expectedStreams = !section && format == OutputFormat::mp4 ? 2 : 1;
    if (section) {
        const SectionRequest::Range range = section->paddedRange(videoDuration);
        // If paddedRange gives 8 … 22, sectionSeconds is 14.
        job->sectionSeconds = range.upper - range.lower;
    }
    job->folder = folder;
    m_download = job;

    QFuture<QString> future = job->promise.future();
    runAttempt(job);
    return future;
}

void DownloadEngine::runAttempt(const std::shared_ptr<DownloadJob>& job)
{
    emit attemptStarted(job->attempt);
    // Each attempt gets a fresh tail and a fresh progress reader, so a retry's progress starts
    // again from zero.
    auto tail = std::make_shared<OutputTail>();
    auto reader = std::make_shared<DownloadProgress::Reader>(job->expectedStreams, job->sectionSeconds);
    startProcess(
        job->ytDlp, job->arguments,
        [this, tail, reader](const QString& line) {
            tail->append(line);
            if (const auto fraction = reader->read(line))
                setState(DownloadState::downloading(*fraction));
        },
        [this, job, tail](const ProcessResult& result) { attemptEnded(job, {result, tail->lines()}); });
}

void DownloadEngine::attemptEnded(const std::shared_ptr<DownloadJob>& job, const RunOutcome& outcome)
{
    // A job already ended, for example by the destructor, ignores a late result.
    if (job->done)
        return;
    const ProcessResult& result = outcome.result;
    if (m_cancelRequested || result.cancelled) {
        cancelDownload(job);
        return;
    }
    if (result.failedToStart) {
        debugLog(QStringLiteral("Failed to launch process: ") + result.errorString);
        failDownload(job, DownloadError::processError(result.errorString));
        return;
    }
    // Exit code 0 alone is not taken as success: the file itself is checked next.
    if (result.exitCode == 0 && !result.crashed) {
        checkFile(job, outcome.tail);
        return;
    }
    QStringList lines = outcome.tail;
    // With no output at all, a line carrying the exit code gives the classifier something to read.
    if (lines.isEmpty())
        lines << QStringLiteral("The downloader stopped with code ") + QString::number(result.exitCode);
    attemptFailed(job, lines, QString());
}

void DownloadEngine::checkFile(const std::shared_ptr<DownloadJob>& job, const QStringList& tail)
{
    const QString folder = job->folder;
    std::optional<QString> path;

    // The path yt-dlp recorded, when it names a file of this folder.
    QFile record(folder + QLatin1Char('/') + pathRecordName());
    if (record.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = record.readAll().split('\n');
        // Lines are read from the end, so the last recorded path wins. A path counts only if it is
        // an existing file directly in this folder, compared by canonical paths so a temp folder
        // reached through a link still matches.
        for (auto it = lines.crbegin(); it != lines.crend() && !path; ++it) {
            const QFileInfo info(QString::fromUtf8(it->trimmed()));
            if (!it->trimmed().isEmpty() && info.isFile()
                && info.canonicalPath() == QFileInfo(folder).canonicalFilePath())
                path = info.absoluteFilePath();
        }
    }
    if (!path) {
        // When the record names nothing usable, DownloadedFile::choose picks a file from the
        // folder's file names by format.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        if (const auto name = DownloadedFile::choose(names, job->format))
            path = folder + QLatin1Char('/') + *name;
    }

    // Each file problem goes through attemptFailed with an "ERROR:" line added, so it is
    // classified and can be retried like a failed run.
    const auto problem = [this, job, tail](FileProblem kind) {
        QStringList lines = tail;
        lines << QStringLiteral("ERROR: ") + fileProblemText(kind);
        attemptFailed(job, lines, fileProblemText(kind));
    };
    if (!path) {
        problem(FileProblem::missing);
        return;
    }
    if (QFileInfo(*path).size() == 0) {
        problem(FileProblem::empty);
        return;
    }
    // Without ffprobe the stream check is skipped, not failed.
    if (!job->ffprobe) {
        debugLog(QStringLiteral("ffprobe not found; the downloaded file is taken unchecked"));
        finishDownload(job, *path);
        return;
    }
    const QString file = *path;
    startProcess(
        *job->ffprobe, MediaStreamCheck::streamArguments(file), nullptr,
        [this, job, file, problem](const ProcessResult& result) {
            // The probe's callback keeps the same guards as attemptEnded: an ended job is ignored
            // and a cancel request wins.
            if (job->done)
                return;
            if (m_cancelRequested) {
                cancelDownload(job);
                return;
            }
            if (MediaStreamCheck::hasMediaStream(result))
                finishDownload(job, file);
            else
                problem(FileProblem::noMedia);
        },
        MediaStreamCheck::timeoutMilliseconds);
}

void DownloadEngine::attemptFailed(const std::shared_ptr<DownloadJob>& job, const QStringList& lines,
                                   const QString& fileProblem)
{
    // For a run that exited with 0 but left no file and printed nothing particular, classify gives
    // `other`, which becomes `interrupted` with "The download stopped partway (the downloaded file
    // is missing). Try again."
    DownloadFailure failure = DownloadFailure::classify(lines);
    // A run that said it succeeded but left nothing usable stopped partway,
    // unless its output tells a more particular story.
    if (!fileProblem.isEmpty() && failure.kind == DownloadFailure::Kind::other)
        failure = {DownloadFailure::Kind::interrupted,
                   QStringLiteral("The download stopped partway (") + fileProblem + QStringLiteral("). Try again.")};
    // Only the last six output lines go to the log.
    debugLog(QStringLiteral("download attempt ") + QString::number(job->attempt) + QStringLiteral(" failed (")
             + DownloadFailure::kindName(failure.kind) + QStringLiteral("): ")
             + lines.mid(std::max<qsizetype>(0, lines.size() - 6)).join(QStringLiteral(" | ")));

    // Retries happen only for kinds worth retrying and while the attempt number stays below
    // DownloadFailure::attempts; the delay depends on which attempt failed.
    if (failure.isWorthRetrying() && job->attempt < DownloadFailure::attempts) {
        m_services.clock->wait(DownloadFailure::delay(job->attempt))
            .then(this,
                  [this, job] {
                      if (job->done)
                          return;
                      if (m_cancelRequested) {
                          cancelDownload(job);
                          return;
                      }
                      // The folder is emptied rather than removed, so a partial file from the
                      // failed attempt cannot be chosen by the next checkFile.
                      emptyFolder(job->folder);
                      setState(DownloadState::downloading(0));
                      ++job->attempt;
                      runAttempt(job);
                  })
            .onCanceled(this, [this, job] {
                if (!job->done)
                    cancelDownload(job);
            });
        return;
    }

    // Compared by text: only a missing file maps to fileNotFound, while an empty or mediumless
    // file ends as a process error carrying the failure message.
    if (fileProblem == fileProblemText(FileProblem::missing)) {
        setState(DownloadState::failed(QStringLiteral("Download completed but file not found")));
        failDownload(job, DownloadError::fileNotFound());
        return;
    }
    failDownload(job, DownloadError::processError(failure.message));
}

void DownloadEngine::finishDownload(const std::shared_ptr<DownloadJob>& job, const QString& path)
{
    // done is set first, so any callback that arrives later returns at once.
    job->done = true;
    m_currentProcess = nullptr;
    setDownloadedFilePath(path);
    setState(DownloadState::generatingWaveform());
    job->promise.addResult(path);
    job->promise.finish();
    // m_download is cleared only while it still holds this job.
    if (m_download == job)
        m_download.reset();
}

template <typename Error> void DownloadEngine::failDownload(const std::shared_ptr<DownloadJob>& job, const Error& error)
{
    job->done = true;
    // The scratch folder and the state are left as they are; callers that want a failed state set
    // it before calling.
    m_currentProcess = nullptr;
    job->promise.setException(std::make_exception_ptr(error));
    job->promise.finish();
    if (m_download == job)
        m_download.reset();
}

void DownloadEngine::cancelDownload(const std::shared_ptr<DownloadJob>& job)
{
    // The process group is gone by now; remove what it may have written after
    // cancel() first cleared the folder.
    QDir(job->folder).removeRecursively();
    // The folder record and its lock are dropped only when they belong to this job, so a newer
    // download's folder is left alone.
    if (m_currentTempDir == job->folder) {
        m_currentTempDir.clear();
        m_currentTempDirLock.reset();
    }
    failDownload(job, CancelledError());
}

// MARK: details

QFuture<VideoDetails> DownloadEngine::fetchDetails(const QString& url)
{
    debugLog(QStringLiteral("fetchDetails: ") + url);
    // Starting a details read clears an earlier cancel request, which lets downloads run again
    // too.
    m_cancelRequested = false;
    setState(DownloadState::fetchingInfo());

    const auto ytDlp = findProgram(BinaryManager::Binary::ytDlp);
    if (!ytDlp) {
        setState(DownloadState::failed(QStringLiteral("yt-dlp binary not found")));
        return Async::failed<VideoDetails>(DownloadError::binaryNotFound(QStringLiteral("yt-dlp")));
    }

    auto job = std::make_shared<DetailsJob>();
    job->promise.start();
    // A newer read replaces m_details; the older read's callback then sees m_details != job and
    // ends as cancelled.
    m_details = job;
    QFuture<VideoDetails> future = job->promise.future();

    const QStringList arguments = {QStringLiteral("--dump-single-json"), QStringLiteral("--no-playlist"),
                                   QStringLiteral("--skip-download"), QStringLiteral("--no-warnings"),
                                   QStringLiteral("--"), url};
    debugLog(QStringLiteral("runProcess: ") + *ytDlp + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    startProcess(*ytDlp, arguments, nullptr,
                 [this, job](const ProcessResult& result) { detailsRunEnded(job, result); });
    return future;
}

void DownloadEngine::detailsRunEnded(const std::shared_ptr<DetailsJob>& job, const ProcessResult& result)
{
    if (job->done)
        return;
    // A read replaced by a newer one ends as cancelled, whatever its process
    // did when it was stopped.
    if (m_cancelRequested || result.cancelled || m_details != job) {
        failDetails(job, CancelledError());
        return;
    }
    if (result.failedToStart) {
        debugLog(QStringLiteral("Failed to launch process: ") + result.errorString);
        setState(DownloadState::failed(result.errorString));
        failDetails(job, DownloadError::processError(result.errorString));
        return;
    }
    debugLog(QStringLiteral("Pipe read complete, got ") + QString::number(result.standardOutput.size())
             + QStringLiteral(" stdout bytes, ") + QString::number(result.standardError.size())
             + QStringLiteral(" stderr bytes"));
    debugLog(QStringLiteral("Process exited with code: ") + QString::number(result.exitCode));
    // A timeout counts as a failure as well. The message is stderr, or stdout only when stderr is
    // empty.
    if (result.exitCode != 0 || result.crashed || result.timedOut) {
        const QString errorText = QString::fromUtf8(result.standardError);
        const QString message = errorText.isEmpty() ? QString::fromUtf8(result.standardOutput) : errorText;
        debugLog(QStringLiteral("Process failed. Output: ") + message.left(500));
        setState(DownloadState::failed(message));
        failDetails(job, DownloadError::processError(message));
        return;
    }

    try {
        job->details = VideoDetails::parse(result.standardOutput);
    } catch (const VideoDetails::ParseError&) {
        debugLog(QStringLiteral("Could not parse details. First 200 chars: ")
                 + QString::fromUtf8(result.standardOutput).left(200));
        setState(DownloadState::failed(QStringLiteral("Could not read video details")));
        failDetails(job, DownloadError::parseError());
        return;
    }

    // A direct media link carries no length; the stream itself tells it.
    const VideoDetails& details = job->details;
    // The length is probed only when it is missing and the preview link is an http or https
    // address with a host.
    if (!details.duration && details.previewURL && isWebAddress(*details.previewURL)) {
        const auto ffprobe = MediaStreamCheck::ffprobePath(findProgram(BinaryManager::Binary::ffmpeg));
        if (ffprobe) {
            startProcess(
                *ffprobe, MediaStreamCheck::durationArguments(*details.previewURL), nullptr,
                [this, job](const ProcessResult& probe) {
                    if (job->done)
                        return;
                    if (m_cancelRequested || probe.cancelled || m_details != job) {
                        failDetails(job, CancelledError());
                        return;
                    }
                    // A probe that finds no length leaves it unknown; the details are delivered
                    // either way.
                    if (const auto seconds = MediaStreamCheck::duration(probe))
                        job->details.duration = seconds;
                    detailsReady(job);
                },
                MediaStreamCheck::timeoutMilliseconds);
            return;
        }
    }
    detailsReady(job);
}

void DownloadEngine::detailsReady(const std::shared_ptr<DetailsJob>& job)
{
    const VideoDetails& details = job->details;
    debugLog(QStringLiteral("details: “") + details.title + QStringLiteral("”, ")
             + (details.duration ? secondsText(*details.duration) + QStringLiteral(" s") : QStringLiteral("unknown length"))
             + QStringLiteral(", ") + QString::number(details.chapters.size()) + QStringLiteral(" chapters, storyboard: ")
             + boolText(details.storyboard.has_value()) + QStringLiteral(", stream: ")
             + boolText(details.previewURL.has_value()));
    job->done = true;
    // The state returns to idle only on success; a failed read keeps whatever state was set before
    // failDetails.
    setState(DownloadState::idle());
    job->promise.addResult(details);
    job->promise.finish();
    if (m_details == job)
        m_details.reset();
}

template <typename Error> void DownloadEngine::failDetails(const std::shared_ptr<DetailsJob>& job, const Error& error)
{
    // The finished process was already let go; the current one may belong to
    // a newer read.
    job->done = true;
    job->promise.setException(std::make_exception_ptr(error));
    job->promise.finish();
    if (m_details == job)
        m_details.reset();
}

// MARK: cancelling

void DownloadEngine::cancel()
{
    // The flag stays set until the next fetchDetails.
    m_cancelRequested = true;
    // Ends yt-dlp with its whole process group (the ffmpeg it started too);
    // the job itself ends as cancelled once the group is gone.
    if (m_currentProcess)
        m_currentProcess->cancel();
    // Cleared at once, so lines the stopping process still prints are ignored.
    m_currentProcess = nullptr;
    setState(DownloadState::idle());
    setDownloadedFilePath(std::nullopt);
    cleanupTempDir();
}

void DownloadEngine::cleanupTempDir()
{
    // Empty when no folder is current, so repeated calls do nothing.
    if (m_currentTempDir.isEmpty())
        return;
    QDir(m_currentTempDir).removeRecursively();
    m_currentTempDir.clear();
    m_currentTempDirLock.reset();
}

// Removes scratch folders in temporaryFolder whose names are the download prefix followed by an
// id, the shape download() makes, and returns what ScratchFolders::removeLeftovers gives back.
QStringList DownloadEngine::removeLeftovers(const QString& temporaryFolder)
{
    const QString prefix = StorageName::folder + QLatin1Char('-');
    return ScratchFolders::removeLeftovers(temporaryFolder,
                                           [prefix](const QString& name) { return ScratchFolders::hasIdAfter(name, prefix); });
}
