#pragma once

#include "core/library/LibraryStore.h"
#include "library/MediaClip.h"
#include "kit/Async.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

// The application's one clip library: the ordered list of every library clip
// and the library folder it lives in. It adopts media files (copying or moving
// each into a clip media folder of its own, probing it, recording it in the
// index), fills in their derived pictures, removes and pins clips.
//
// Lives on the main thread; every call is made there and `clips()` changes
// only there. Probing and copying run on the jobs' pool, the derived
// pictures on side work's own threads (Async::sideWork).
// Views listen to clipsChanged() (and the finer signals) and read clips().
class ClipLibrary : public QObject {
    Q_OBJECT
public:
    // Over the default library folder (defaultRoot()).
    explicit ClipLibrary(QObject* parent = nullptr);
    // Over the given folder. Either way the legacy clip cache is deleted
    // unless TRIMORA_LIBRARY_DIR is set, the index is read and every clip is
    // queued for its derived pictures.
    explicit ClipLibrary(const QString& root, QObject* parent = nullptr);
    ~ClipLibrary() override;

    // TRIMORA_LIBRARY_DIR taken as it stands, when set.
    static std::optional<QString> overrideRoot();
    // overrideRoot(), else "Trimora" in the user's data folder.
    static QString defaultRoot();
    // "Trimora/clips" in the user's cache folder.
    static QString legacyCacheFolder();

    const QList<MediaClip>& clips() const { return m_clips; }
    const LibraryStore& store() const { return m_store; }

    // Takes a file into the library: copies it (move false) or moves it in,
    // probes it, records it and gives the clip with its thumbnail; the
    // filmstrip and waveform follow in the background. Copying a file that
    // was copied in before gives that clip again. Fails with LibraryError
    // when the file cannot be copied or moved, and with
    // DownloadError::processError("“name” is not a playable media file") when
    // it holds nothing to play; either way nothing is left behind.
    QFuture<MediaClip> adopt(const QString& path, std::optional<QString> title = std::nullopt,
                             std::optional<OutputFormat> format = std::nullopt, bool move = false);
    QFuture<MediaClip> adopt(const QUrl& fileURL, std::optional<QString> title = std::nullopt,
                             std::optional<OutputFormat> format = std::nullopt, bool move = false);

    // The first clip with the id; nothing for no id or an unknown one.
    std::optional<MediaClip> clip(const std::optional<QUuid>& id) const;
    // Removes the clip and its whole clip media folder; an unknown id changes
    // nothing.
    void remove(const QUuid& id);
    void setPinned(const QUuid& id, bool pinned);
    QList<MediaClip> pinnedClips() const;
    QList<MediaClip> unpinnedClips() const;
    // Bytes of every file under the "Media" folder, computed afresh.
    qint64 diskUsage() const;
    // The same walk over a media folder; safe off the main thread.
    static qint64 diskUsage(const QString& mediaRoot);

    // Clips whose derived pictures are still waiting or being made.
    int pendingEnrichments() const { return int(m_pending.size()) + m_running; }
    // How many clips have their pictures made at once (each runs at most one
    // ffmpeg at a time).
    static constexpr int enrichmentLimit = 3;
    // A clip media folder that the index does not name is taken as left over
    // from an interrupted adoption once nothing in it changed for this long.
    static constexpr int leftoverAgeSeconds = 600;

signals:
    // Any change of clips(): a clip added, removed, pinned or given a picture.
    void clipsChanged();
    void clipAdded(const QUuid& id);
    void clipRemoved(const QUuid& id);
    // A clip's pin or one of its pictures changed.
    void clipUpdated(const QUuid& id);
    // The last waiting derived pictures are done.
    void enrichmentsFinished();

private:
    qsizetype indexOf(const QUuid& id) const;
    void persist();
    QFuture<void> enrich(const QUuid& id, bool thumbnailOnly);
    void queueEnrichment(const QUuid& id, bool first);
    void startEnrichments();
    template <typename Change> void changeClip(const QUuid& id, Change change);

    LibraryStore m_store;
    QList<MediaClip> m_clips;
    QList<QUuid> m_pending;
    int m_running = 0;
    Async::Jobs m_jobs;
    // Set when the library goes: the pictures being made end at once.
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
};
