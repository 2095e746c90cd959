/*
 * Runs one transcription per call on a thread of its own: transcribe copies the request, the
 * ffmpeg finder and the chosen engine into a shared Job, and run extracts the stretch into a
 * locked scratch folder with ffmpeg and hands that sound file to the engine, whose words become a
 * Transcript. Each job has its own cancel flag; the transcriber keeps only weak references to
 * them, so cancel and the destructor can stop every job still running. Progress reports are queued
 * to the main thread and dropped once the transcriber is gone.
 */
#include "speech/Transcriber.h"

#include "core/captions/TranscriptionError.h"
#include "core/common/ScratchFolders.h"
#include "core/downloads/DownloadError.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/BinaryManager.h"
#include "kit/PieceLog.h"
#include "kit/WorkPriority.h"
#include "speech/AudioExtractor.h"
#include "speech/PocketSphinxEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QUuid>

#include <algorithm>

// Shared between the caller and the worker lambda, so it can outlive the transcriber that made it.
struct Transcriber::Job {
    QString fileURL;
    double from = 0;
    double to = 0;
    QString language;
    Progress progress;
    QPointer<Transcriber> owner;
    std::function<std::optional<QString>()> findFfmpeg;
    std::shared_ptr<SpeechEngine> engine;
    std::shared_ptr<std::atomic_bool> cancelled;
    // Set only while the worker lambda runs; before and after, isCancelled relies on the flag
    // alone.
    QPromise<Transcript>* promise = nullptr;

    bool isCancelled() const { return cancelled->load() || (promise && promise->isCanceled()); }

    // Reports reach the main thread in order; none after the transcriber is gone.
    void report(const QString& text, std::optional<double> fraction) const
    {
        if (!progress)
            return;
        // Posted to the application object, so progress runs on the main thread in posting order;
        // owner is checked there because the transcriber may be destroyed between posting and
        // running.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner = owner, progress = progress, text, fraction] {
                if (owner)
                    progress(text, fraction);
            },
            Qt::QueuedConnection);
    }
};

namespace {

// Removes the scratch folder on every way out; its lock, held meanwhile,
// tells another instance's start that this one still uses it.
struct ScratchFolder {
    QString path;
    std::unique_ptr<QLockFile> lock;
    // The destructor body runs before the lock member is destroyed, so the folder is removed while
    // its lock is still held.
    ~ScratchFolder()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};

} // namespace

Transcriber::Transcriber(QObject* parent) : Transcriber(Options{}, parent) {}

Transcriber::Transcriber(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    if (!m_options.findFfmpeg)
        m_options.findFfmpeg = [] { return BinaryManager::path(BinaryManager::Binary::ffmpeg); };
    if (m_options.engines.isEmpty())
        m_options.engines.append(std::make_shared<PocketSphinxEngine>());
}

Transcriber::~Transcriber()
{
    cancel();
}

void Transcriber::cancel()
{
    // Flags of finished jobs have expired and are skipped; live ones are set, and run checks them
    // between its steps.
    for (const std::weak_ptr<std::atomic_bool>& weak : std::as_const(m_cancelFlags)) {
        if (const std::shared_ptr<std::atomic_bool> flag = weak.lock())
            flag->store(true);
    }
    m_cancelFlags.clear();
}

std::shared_ptr<SpeechEngine> Transcriber::chosenEngine() const
{
    // The first available engine; if none is available, the first in the list, which is never
    // empty after the constructor.
    for (const std::shared_ptr<SpeechEngine>& engine : m_options.engines) {
        if (engine->isAvailable())
            return engine;
    }
    return m_options.engines.value(0);
}

QFuture<Transcript> Transcriber::transcribe(const QString& fileURL, double from, double to, const QString& language,
                                            Progress progress)
{
    // Pruning expired flags keeps the list from growing by one with every call.
    m_cancelFlags.removeIf([](const std::weak_ptr<std::atomic_bool>& weak) { return weak.expired(); });
    auto job = std::make_shared<Job>();
    job->fileURL = fileURL;
    job->from = from;
    job->to = to;
    job->language = language;
    job->progress = std::move(progress);
    job->owner = this;
    job->findFfmpeg = m_options.findFfmpeg;
    job->cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelFlags.append(job->cancelled);
    // The engine is chosen on this thread: the list belongs to the transcriber.
    job->engine = chosenEngine();

    // On a thread of its own, never queued behind side work on the shared pool.
    return Async::withPromiseAtOnce<Transcript>([job](QPromise<Transcript>& promise) {
        // Lets isCancelled also see a cancel requested through the returned future.
        job->promise = &promise;
        try {
            promise.addResult(run(*job));
        } catch (...) {
            promise.setException(std::current_exception());
        }
        // The promise reference is valid only inside this lambda, so the pointer must not outlive
        // it.
        job->promise = nullptr;
    });
}

Transcript Transcriber::run(Job& job)
{
    // The user waits for the words: side work yields until they are heard.
    const WorkPriority::UrgentWork urgent;
    ScratchFolder scratch;
    // The prefix plus a fresh id lets removeLeftovers recognise the folders of this transcriber.
    const QString folder = QDir::temp().filePath(scratchPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    scratch.lock = ScratchFolders::make(folder);
    if (!scratch.lock)
        throw TranscriptionError::scratchFolderFailed(folder);
    // The path is set only once the lock is held, so a failed lock never removes a folder.
    scratch.path = folder;

    job.report(QStringLiteral("Reading the sound…"), std::nullopt);

    const QString sound = QDir(folder).filePath(soundFileName);
    const std::optional<QString> ffmpeg = job.findFfmpeg();
    if (!ffmpeg)
        throw DownloadError::binaryNotFound(QStringLiteral("ffmpeg"));
    // Always at least a tenth of a second, so ffmpeg is never asked for nothing.
    PieceLog extraction(QStringLiteral("listening: sound extraction"));
    // A zero-length or reversed stretch, say from 10 to 10, is extracted as 0.1 seconds.
    AudioExtractor::extract(*ffmpeg, job.fileURL, job.from, std::max(job.to - job.from, 0.1), sound,
                            [&job] { return job.isCancelled(); });
    extraction.end();

    // A cancel during extraction stops the job here, before the engine starts.
    if (job.isCancelled())
        throw CancelledError();
    if (!job.engine)
        throw TranscriptionError::unavailable();

    PieceLog recognition(QStringLiteral("listening: recognition"));
    // Passing from as the offset puts the words' times in source seconds rather than sound-file
    // seconds.
    const QList<TranscriptWord> words = job.engine->words(
        sound, job.language, job.from, job.to - job.from,
        [&job](const QString& text, std::optional<double> fraction) { job.report(text, fraction); },
        [&job] { return job.isCancelled(); });
    recognition.end();
    debugLog(QStringLiteral("captions: %1 words from %2").arg(words.size()).arg(job.engine->engineName()));
    return Transcript::make(job.language, job.engine->engineName(), job.from, job.to, words);
}

QStringList Transcriber::removeLeftovers(const QString& temporaryFolder)
{
    return ScratchFolders::removeLeftovers(
        temporaryFolder, [](const QString& name) { return ScratchFolders::hasIdAfter(name, scratchPrefix); });
}

QList<CaptionLanguage> Transcriber::supportedLanguages() const
{
    QList<CaptionLanguage> result;
    const std::shared_ptr<SpeechEngine> engine = chosenEngine();
    // An unavailable engine offers no languages, even if its list is not empty.
    if (!engine || !engine->isAvailable())
        return result;
    for (const QString& id : engine->languages())
        result.append(CaptionLanguage::fromIdentifier(id));
    return CaptionLanguage::sortedByName(result);
}

QString Transcriber::localeLanguage()
{
    const QLocale locale;
    // The C locale of a bare environment reads as American English.
    return locale.language() == QLocale::C ? QStringLiteral("en-US")
                                           : locale.name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString Transcriber::defaultLanguage() const
{
    const QString id = localeLanguage();
    const std::shared_ptr<SpeechEngine> engine = chosenEngine();
    if (engine) {
        if (const std::optional<QString> served = engine->supportedLanguage(id))
            return *served;
    }
    return id;
}
