/*
 * Keeps the list of clips in memory, each with its own media folder under the store's root, and
 * saves the list through the store whenever a clip is added, removed or pinned. Adopting a file
 * copies or moves it in and probes it on a background thread, then builds the clip on this
 * object's thread, saves, and waits only for its thumbnail; filmstrip and waveform come later
 * through the enrichment queue. That queue runs at most enrichmentLimit clips at once, holds back
 * while urgent work runs, and hands each result to changeClip. Every job goes through m_jobs,
 * which the destructor waits on after setting the stopping flag.
 */
#include "library/ClipLibrary.h"

#include "core/common/AtomicFile.h"
#include "core/common/StorageName.h"
#include "core/downloads/DownloadError.h"
#include "library/DerivedImages.h"
#include "core/library/LibraryError.h"
#include "library/MediaProbe.h"
#include "library/WaveformGenerator.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/BinaryManager.h"
#include "kit/PieceLog.h"
#include "kit/WorkPriority.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace {

const char* const libraryDirVariable = "TRIMORA_LIBRARY_DIR";
// Frames per filmstrip, each 72 px high.
constexpr int stripCount = 16;
constexpr double stripHeight = 72;
// Size in pixels of each waveform picture.
constexpr int waveformWidth = 1200;
constexpr int waveformHeight = 80;
const QSizeF thumbnailBox(320, 320);

// What the worker learns of a file it took in.
struct Arrival {
    // Carried from the worker thread to the continuation that builds the clip.
    MediaProbe::Info info;
};

// Copies or moves the file into its new clip media folder and probes it.
// Leaves nothing behind when it throws.
Arrival bringIn(const QString& source, const QString& folder, const QString& destination, bool move)
{
    // A folder that cannot be made throws before anything is copied.
    if (!QDir().mkpath(folder))
        throw LibraryError(QStringLiteral("Could not create the folder ") + folder);
    try {
        if (move)
            AtomicFile::move(source, destination);
        else
            AtomicFile::copy(source, destination);
    } catch (const AtomicFile::WriteError& error) {
        // A failed copy or move takes the new folder with it, leaving nothing of the clip on disk.
        QDir(folder).removeRecursively();
        throw LibraryError(error.errorDescription());
    }
    MediaProbe::Info info = MediaProbe::probeNow(destination);
    // A file with neither picture nor sound holds nothing to play, whatever
    // length its container states.
    const bool playable = info.duration > 0 && (info.kind == MediaKind::video || info.hasAudio);
    if (!playable) {
        // A file moved in goes back where it was rather than being deleted.
        if (move && !QFileInfo::exists(source))
            QFile::rename(destination, source);
        QDir(folder).removeRecursively();
        throw DownloadError::processError(QStringLiteral("\u201C") + QFileInfo(source).fileName()
                                          + QStringLiteral("\u201D is not a playable media file"));
    }
    return {info};
}

QString titleFromFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // `clip.final.mp4` gives `clip.final`; a name with no dot, or only a leading one as in
    // `.hidden`, stays whole.
    return dot > 0 ? name.left(dot) : name;
}

std::optional<QImage> loadOrMakeThumbnail(const QString& file, const QString& folder, double duration,
                                          const std::function<bool()>& cancelled)
{
    const QString path = folder + QStringLiteral("/thumbnail.jpg");
    // A picture already in the clip folder is used as is; only a miss runs the probe.
    if (std::optional<QImage> cached = DerivedImages::load(path))
        return cached;
    const PieceLog piece(QStringLiteral("derived pictures: thumbnail"));
    // Taken at half the length but never later than 1 s: a 10 s clip gives 1.0, a 1.2 s clip 0.6.
    std::optional<QImage> made = MediaProbe::thumbnailNow(file, std::min(duration * 0.5, 1.0), thumbnailBox, cancelled);
    // Nothing is saved when no picture was made, so a later enrichment tries again.
    if (made)
        DerivedImages::save(*made, path);
    return made;
}

std::optional<QImage> loadOrMakeWaveform(const QString& file, const QString& folder,
                                         const std::function<bool()>& cancelled)
{
    const QString path = folder + QStringLiteral("/waveform.png");
    if (std::optional<QImage> cached = DerivedImages::load(path))
        return cached;
    const PieceLog piece(QStringLiteral("derived pictures: waveform"));
    try {
        const QImage made = WaveformGenerator::generateNow(file, waveformWidth, waveformHeight,
                                                           BinaryManager::Places::current(), cancelled);
        DerivedImages::save(made, path);
        return made;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

ClipLibrary::ClipLibrary(QObject* parent) : ClipLibrary(defaultRoot(), parent) {}

ClipLibrary::ClipLibrary(const QString& root, QObject* parent) : QObject(parent), m_store(root)
{
    // The legacy cache is removed only when the root does not come from the environment variable.
    if (!overrideRoot()) {
        const QString legacy = legacyCacheFolder();
        if (QFileInfo::exists(legacy))
            m_jobs.track(Async::background([legacy] { QDir(legacy).removeRecursively(); }));
    }
    const QList<StoredClip> records = m_store.load();
    // The cleanup job gets its own copy of the store and the cutoff, so it does not reach into
    // this object while it runs.
    const LibraryStore store = m_store;
    // Folders last touched before this cutoff, leftoverAgeSeconds ago, are the ones
    // unclaimedFolders may name.
    const QDateTime untouchedSince = QDateTime::currentDateTimeUtc().addSecs(-leftoverAgeSeconds);
    m_jobs.track(Async::background([store, untouchedSince] {
        for (const QString& folder : store.unclaimedFolders(untouchedSince)) {
            if (QDir(folder).removeRecursively())
                debugLog(QStringLiteral("removed a clip folder the library does not name: ") + folder);
        }
    }));
    m_clips.reserve(records.size());
    for (const StoredClip& record : records)
        m_clips.append(MediaClip::fromStored(record, QUrl::fromLocalFile(m_store.filePath(record))));
    // Every stored clip is queued in stored order; thumbnails and waveforms already saved in a
    // clip's folder are then loaded rather than made again.
    for (const MediaClip& clip : std::as_const(m_clips))
        m_pending.append(clip.id);
    // Started from the event loop, so the creator can connect first.
    QMetaObject::invokeMethod(this, &ClipLibrary::startEnrichments, Qt::QueuedConnection);
}

ClipLibrary::~ClipLibrary()
{
    // Nothing new starts; the pictures being made end at once.
    m_pending.clear();
    // Set before waiting, so probes that poll the stopping check end early instead of being waited
    // out.
    m_stopping->store(true);
    // Covers every tracked job, cleanups and adoptions included.
    m_jobs.waitForAll();
}

std::optional<QString> ClipLibrary::overrideRoot()
{
    if (!qEnvironmentVariableIsSet(libraryDirVariable))
        return std::nullopt;
    return qEnvironmentVariable(libraryDirVariable);
}

QString ClipLibrary::defaultRoot()
{
    if (const std::optional<QString> root = overrideRoot())
        return *root;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + StorageName::folder;
}

QString ClipLibrary::legacyCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + StorageName::folder +
           QStringLiteral("/clips");
}

// Linear search; -1 when no clip has the id.
qsizetype ClipLibrary::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_clips.size(); ++i)
        if (m_clips[i].id == id)
            return i;
    return -1;
}

std::optional<MediaClip> ClipLibrary::clip(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    const qsizetype index = indexOf(*id);
    if (index < 0)
        return std::nullopt;
    return m_clips[index];
}

template <typename Change> void ClipLibrary::changeClip(const QUuid& id, Change change)
{
    // A clip removed while its pictures were being made is skipped, so late results are dropped.
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    change(m_clips[index]);
    emit clipUpdated(id);
    // Unlike setPinned, nothing here saves the list.
    emit clipsChanged();
}

QFuture<MediaClip> ClipLibrary::adopt(const QUrl& fileURL, std::optional<QString> title,
                                      std::optional<OutputFormat> format, bool move)
{
    return adopt(fileURL.toLocalFile(), std::move(title), format, move);
}

QFuture<MediaClip> ClipLibrary::adopt(const QString& path, std::optional<QString> title,
                                      std::optional<OutputFormat> format, bool move)
{
    // Made absolute and cleaned, so one file reached by different relative paths compares equal to
    // its recorded original.
    const QString standardized = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Only copies are matched: copying a path already adopted returns that clip without touching
    // disk, while a move always makes a new clip.
    if (!move) {
        for (const MediaClip& existing : std::as_const(m_clips))
            if (existing.originalPath == standardized)
                return QtFuture::makeReadyFuture(existing);
    }

    // Id, folder and destination are fixed here, on this thread, before the worker starts.
    const QUuid id = QUuid::createUuid();
    const QString folder = m_store.mediaDirectory(id);
    const QString name = QFileInfo(standardized).fileName();
    const QString destination = folder + QLatin1Char('/') + name;

    // The continuation returns a future, giving a future of a future; unwrap turns it into the
    // clip's own future.
    return m_jobs
        .track(Async::background([standardized, folder, destination, move] {
            // Runs off this thread; if it throws, the returned future fails and the continuation
            // below never runs.
            return bringIn(standardized, folder, destination, move);
        }))
        .then(this,
              [this, id, destination, name, standardized, title, format, move](const Arrival& arrival) {
                  MediaClip clip;
                  clip.id = id;
                  clip.fileURL = QUrl::fromLocalFile(destination);
                  clip.title = title.value_or(titleFromFileName(name));
                  clip.duration = arrival.info.duration;
                  clip.kind = arrival.info.kind;
                  clip.naturalSize = arrival.info.naturalSize;
                  clip.frameRate = arrival.info.frameRate;
                  clip.hasAudio = arrival.info.hasAudio;
                  // An audio clip defaults to mp3, anything else to mp4, unless a format is given.
                  clip.format = format.value_or(clip.kind == MediaKind::audio ? OutputFormat::mp3 : OutputFormat::mp4);
                  // A moved file leaves no original behind to match, so only copies record their
                  // source path.
                  if (!move)
                      clip.originalPath = standardized;
                  clip.addedAt = QDateTime::currentDateTimeUtc();
                  m_clips.append(clip);
                  persist();
                  emit clipAdded(id);
                  emit clipsChanged();
                  // The returned future resolves once the thumbnail step ends; the full enrichment
                  // is then queued at the front, and the result is the clip as it stands then, or
                  // the clip built here if it has been removed meanwhile.
                  return enrich(id, true).then(this, [this, clip] {
                      queueEnrichment(clip.id, true);
                      return this->clip(clip.id).value_or(clip);
                  });
              })
        .unwrap();
}

void ClipLibrary::remove(const QUuid& id)
{
    if (indexOf(id) < 0)
        return;
    m_clips.removeIf([&id](const MediaClip& clip) { return clip.id == id; });
    // Dropped from the queue so no enrichment starts for it; one already running finds no clip in
    // changeClip and drops its results.
    m_pending.removeAll(id);
    QDir(m_store.mediaDirectory(id)).removeRecursively();
    persist();
    emit clipRemoved(id);
    emit clipsChanged();
}

void ClipLibrary::setPinned(const QUuid& id, bool pinned)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_clips[index].isPinned = pinned;
    // Unlike changeClip, this saves the list.
    persist();
    emit clipUpdated(id);
    emit clipsChanged();
}

QList<MediaClip> ClipLibrary::pinnedClips() const
{
    QList<MediaClip> pinned;
    for (const MediaClip& clip : m_clips)
        if (clip.isPinned)
            pinned.append(clip);
    return pinned;
}

QList<MediaClip> ClipLibrary::unpinnedClips() const
{
    QList<MediaClip> unpinned;
    for (const MediaClip& clip : m_clips)
        if (!clip.isPinned)
            unpinned.append(clip);
    return unpinned;
}

qint64 ClipLibrary::diskUsage() const
{
    return diskUsage(m_store.mediaRoot());
}

qint64 ClipLibrary::diskUsage(const QString& mediaRoot)
{
    qint64 total = 0;
    // Hidden and system files count too, at every depth.
    QDirIterator entries(mediaRoot, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        total += entries.fileInfo().size();
    }
    return total;
}

void ClipLibrary::persist()
{
    QList<StoredClip> records;
    records.reserve(m_clips.size());
    for (const MediaClip& clip : std::as_const(m_clips))
        records.append(clip.toStored());
    try {
        // A failed save is only logged; the in-memory list keeps the change.
        m_store.save(records);
    } catch (const AppError& error) {
        debugLog(QStringLiteral("library save failed: ") + error.errorDescription());
    }
}

QFuture<void> ClipLibrary::enrich(const QUuid& id, bool thumbnailOnly)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return QtFuture::makeReadyFuture();
    // Used only before anything is queued: every field the jobs need is copied out first, since
    // m_clips may change before they run.
    const MediaClip& clip = m_clips[index];
    const QString file = clip.filePath();
    const QString folder = m_store.mediaDirectory(id);
    const double duration = clip.duration;
    const bool isVideo = clip.kind == MediaKind::video;
    const bool hasAudio = clip.hasAudio;

    QFuture<void> steps = QtFuture::makeReadyFuture();
    // The thumbnail of a clip being adopted is waited for; every other
    // derived picture is side work, on side work's own threads.
    const std::function<bool()> stopping = [flag = m_stopping] { return flag->load(); };
    // A clip that already has a thumbnail skips this step.
    if (isVideo && !clip.thumbnail) {
        const auto make = [file, folder, duration, stopping] {
            return loadOrMakeThumbnail(file, folder, duration, stopping);
        };
        // On the regular pool while an adoption waits for it, as side work otherwise.
        steps = m_jobs.track(thumbnailOnly ? Async::background(make) : Async::sideWork(make))
                    .then(this, [this, id](const std::optional<QImage>& thumbnail) {
                        changeClip(id, [&thumbnail](MediaClip& clip) { clip.thumbnail = thumbnail; });
                    });
    }
    // An adoption asks only for the thumbnail; the rest comes later through queueEnrichment.
    if (thumbnailOnly)
        return steps;

    if (isVideo) {
        // Each step is chained after the one before, so one clip makes its pictures one at a time:
        // thumbnail, then filmstrip, then waveform.
        steps = steps.then(this, [this, file, folder, duration, stopping] {
                         return m_jobs.track(DerivedImages::cachedStrip(folder, stripCount, [file, duration, stopping] {
                             const PieceLog piece(QStringLiteral("derived pictures: filmstrip"));
                             return MediaProbe::filmstripNow(file, duration, stripCount, stripHeight, stopping);
                         }));
                     })
                    .unwrap()
                    .then(this, [this, id](const QList<QImage>& strip) {
                        changeClip(id, [&strip](MediaClip& clip) { clip.filmstrip = strip; });
                    });
    }
    // A video with sound gets a waveform as well as its filmstrip.
    if (hasAudio) {
        steps = steps.then(this, [this, file, folder, stopping] {
                         return m_jobs.track(
                             Async::sideWork([file, folder, stopping] {
                                 return loadOrMakeWaveform(file, folder, stopping);
                             }));
                     })
                    .unwrap()
                    .then(this, [this, id](const std::optional<QImage>& waveform) {
                        changeClip(id, [&waveform](MediaClip& clip) { clip.waveform = waveform; });
                    });
    }
    return steps;
}

void ClipLibrary::queueEnrichment(const QUuid& id, bool first)
{
    // Removing first keeps each id in the queue once: with A, B, C queued, queueing C first gives
    // C, A, B.
    m_pending.removeAll(id);
    if (first)
        m_pending.prepend(id);
    else
        m_pending.append(id);
    startEnrichments();
}

void ClipLibrary::startEnrichments()
{
    // Pictures wait while the user waits for a listen or an export; those
    // already being made go on at the lowest priority.
    if (!m_pending.isEmpty() && WorkPriority::urgentRunning()) {
        debugLog(QStringLiteral("derived pictures wait for a listen or an export to end"));
        // The callback runs this again once no urgent work is left, and not at all if this object
        // is gone by then.
        WorkPriority::whenNoUrgentWork(this, [this] { startEnrichments(); });
        return;
    }
    // Takes from the front of the queue until enrichmentLimit clips run at once.
    while (m_running < enrichmentLimit && !m_pending.isEmpty()) {
        const QUuid id = m_pending.takeFirst();
        ++m_running;
        // Continued whether the steps succeeded or not.
        enrich(id, false).then(this, [this](QFuture<void>) {
            --m_running;
            startEnrichments();
            // Tested after restarting, so the signal comes only when nothing runs and nothing is
            // left to start.
            if (m_running == 0 && m_pending.isEmpty())
                emit enrichmentsFinished();
        });
    }
}
