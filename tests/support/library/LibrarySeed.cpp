/*
 * Seeds a library folder with many copies of one clip. A scratch ClipLibrary first adopts the
 * media and finishes its enrichments. Then the clip's media folder is hard-linked or copied under
 * each new id. Finally, one LibraryStore index naming all the copies is saved to root.
 */
#include "LibrarySeed.h"

#include "TestSupport.h"
#include "library/ClipLibrary.h"
#include "core/library/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace LibrarySeed {

QList<QUuid> fill(const QString& root, int count, const QString& media)
{
    // The scratch folder is deleted when fill returns, which is after the links and copies below
    // have been made.
    QTemporaryDir scratch;
    std::optional<MediaClip> made;
    QString madeFolder;
    QStringList files;
    {
        // This scope ends the scratch library before its folder is copied, once its files are
        // final.
        ClipLibrary seed(scratch.filePath(QStringLiteral("Library")));
        const QFuture<MediaClip> adopted = seed.adopt(media);
        if (!TestSupport::waitFor(adopted, 120000))
            return {};
        made = adopted.result();
        // Waiting for pending enrichments means the derived pictures exist before the folder's
        // files are listed.
        if (!TestSupport::waitUntil([&seed] { return seed.pendingEnrichments() == 0; }, 120000))
            return {};
        madeFolder = seed.store().mediaDirectory(made->id);
        // Hidden files are listed too, so dot-files in the clip folder are repeated in every copy.
        files = QDir(madeFolder).entryList(QDir::Files | QDir::Hidden);
    }

    const LibraryStore store(root);
    QList<StoredClip> records;
    QList<QUuid> ids;
    // Added times step one second apart up to now: count 3 gives now−3 s, now−2 s and now−1 s, so
    // "Clip 1" is the oldest.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-count);
    for (int i = 0; i < count; ++i) {
        StoredClip record = made->toStored();
        record.id = QUuid::createUuid();
        record.title = QStringLiteral("Clip %1").arg(i + 1);
        record.originalPath.reset();
        record.addedAt = start.addSecs(i);
        const QString folder = store.mediaDirectory(record.id);
        QDir().mkpath(folder);
        for (const QString& name : files) {
            const QString from = madeFolder + QLatin1Char('/') + name;
            const QString to = folder + QLatin1Char('/') + name;
            // One copy of the bytes for every clip where the file system allows it.
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        records.append(record);
        ids.append(record.id);
    }
    store.save(records);
    return ids;
}

} // namespace LibrarySeed
