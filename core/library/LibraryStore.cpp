/*
 * Keeps the clip library's index and media folders on disk, deriving every location from the root
 * and caching nothing else, so each call sees the files as they are now. load() reads library.json
 * record by record and hands damaged bytes to keepAside() before a later save() could overwrite
 * them. keptAsidePaths() lists those copies oldest first. keepAside() uses that list to avoid
 * duplicates. unclaimedFolders() reads the copies together with the index, so an id named only in
 * a damaged copy still protects its media folder.
 */
#include "core/library/LibraryStore.h"

#include "core/common/AtomicFile.h"
#include "core/library/LibraryError.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <utility>

namespace {

// Shared by keepAside() when naming copies and keptAsidePaths() when finding them; the two must
// agree.
const QString keptAsidePrefix = QStringLiteral("library-damaged-");

} // namespace

LibraryStore::LibraryStore(QString root) : m_root(std::move(root)) {}

QString LibraryStore::indexPath() const
{
    return m_root + QStringLiteral("/library.json");
}

QString LibraryStore::mediaRoot() const
{
    return m_root + QStringLiteral("/Media");
}

QString LibraryStore::mediaDirectory(const QUuid& id) const
{
    // Folder names come from canonicalIdText, the same text the index holds, so unclaimedFolders
    // can match them byte for byte.
    return mediaRoot() + QLatin1Char('/') + canonicalIdText(id);
}

QString LibraryStore::filePath(const StoredClip& clip) const
{
    return mediaDirectory(clip.id) + QLatin1Char('/') + clip.fileName;
}

QList<StoredClip> LibraryStore::load() const
{
    QFile file(indexPath());
    // A missing or unopenable index reads as an empty library and is not kept aside, since no
    // bytes were read.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    file.close();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is not an array counts as unreadable too: the whole file is kept aside and
    // nothing is loaded.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        debugLog(QStringLiteral("library index unreadable: ")
                 + (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an array")));
        keepAside(bytes);
        return {};
    }

    QList<StoredClip> clips;
    bool skipped = false;
    const QJsonArray records = document.array();
    clips.reserve(records.size());
    for (qsizetype index = 0; index < records.size(); ++index) {
        QString problem;
        std::optional<StoredClip> clip = StoredClip::fromJson(records.at(index), &problem);
        if (!clip) {
            debugLog(QStringLiteral("library index record %1 skipped: %2").arg(index).arg(problem));
            skipped = true;
            continue;
        }
        // A readable record whose media file is gone is dropped without a log line and without
        // keeping the file aside, so the next save leaves it out.
        if (QFileInfo::exists(filePath(*clip)))
            clips.append(std::move(*clip));
    }
    // Copying once after the loop makes one copy per load, however many records failed.
    if (skipped)
        keepAside(bytes);
    return clips;
}

QByteArray LibraryStore::encode(const QList<StoredClip>& clips)
{
    QJsonArray array;
    for (const StoredClip& clip : clips)
        array.append(clip.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

void LibraryStore::save(const QList<StoredClip>& clips) const
{
    // The root is made first so a fresh library can be saved; AtomicFile's error is passed on as a
    // LibraryError with the same text.
    if (!QDir().mkpath(m_root))
        throw LibraryError(QStringLiteral("Could not create the library folder ") + m_root);
    try {
        AtomicFile::write(indexPath(), encode(clips));
    } catch (const AtomicFile::WriteError& error) {
        throw LibraryError(error.errorDescription());
    }
}

QStringList LibraryStore::unclaimedFolders(const QDateTime& untouchedSince) const
{
    // Every id written anywhere in the index or its kept-aside copies counts
    // as named, even in a record that could not be read.
    QByteArray named;
    QFile index(indexPath());
    if (index.exists()) {
        // An index that exists but cannot be opened or parsed as an array gives nothing, since
        // without its ids any folder could look unclaimed; an absent index names nothing.
        if (!index.open(QIODevice::ReadOnly))
            return {};
        named = index.readAll();
        QJsonParseError error;
        if (!QJsonDocument::fromJson(named, &error).isArray())
            return {};
    }
    for (const QString& path : keptAsidePaths()) {
        QFile copy(path);
        // A copy that cannot be read stops the search for the same reason as an unreadable index.
        if (!copy.open(QIODevice::ReadOnly))
            return {};
        named += copy.readAll();
    }
    // Upper-casing the raw bytes lets a lower-case id anywhere match the upper-case folder name;
    // the test is a plain substring search, so ids inside unreadable records still count.
    named = named.toUpper();
    QStringList unclaimed;
    const QDir media(mediaRoot());
    for (const QString& name : media.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QUuid id = QUuid::fromString(name);
        // Only folders named exactly in the canonical form are considered; lower-case, braced or
        // other names are skipped.
        if (id.isNull() || canonicalIdText(id) != name || named.contains(name.toLatin1()))
            continue;
        const QString folder = media.filePath(name);
        // The folder's own time and every entry beneath it must be older than the cut-off; the
        // loop stops at the first recent one.
        bool untouched = QFileInfo(folder).lastModified() < untouchedSince;
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (untouched && entries.hasNext()) {
            entries.next();
            untouched = entries.fileInfo().lastModified() < untouchedSince;
        }
        if (untouched)
            unclaimed.append(folder);
    }
    return unclaimed;
}

QStringList LibraryStore::keptAsidePaths() const
{
    // Names are the prefix, a time stamp ending in "Z", an optional "-n" for
    // copies made in the same second, and ".json".
    auto order = [](const QString& name) {
        // chopped(5) drops ".json". A stem ending "Z-3" gives (stamp, 3) and a stem without a
        // suffix gives (stamp, 1), so the first copy of a second sorts before "-2". Sorting by
        // number keeps "-10" after "-2", which plain text order would not.
        const QString stem = name.chopped(5);
        const qsizetype zone = stem.lastIndexOf(QLatin1Char('Z'));
        const int number = zone >= 0 && zone + 1 < stem.size() ? stem.mid(zone + 2).toInt() : 1;
        return std::pair(stem.left(zone + 1), number);
    };
    const QDir folder(m_root);
    QStringList names = folder.entryList({keptAsidePrefix + QStringLiteral("*.json")}, QDir::Files);
    std::sort(names.begin(), names.end(),
              [&order](const QString& a, const QString& b) { return order(a) < order(b); });
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder.filePath(name));
    return paths;
}

void LibraryStore::keepAside(const QByteArray& bytes) const
{
    // One copy per distinct damaged file: starting again and again on the
    // same damaged index keeps only the first.
    const QStringList existing = keptAsidePaths();
    // Sizes are compared first, so most copies are ruled out without reading them.
    for (const QString& path : existing) {
        QFile kept(path);
        if (kept.size() == bytes.size() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes)
            return;
    }
    // The stamp's digits run from year to second, so text order is time order; a clash within one
    // second tries "-2", "-3" and so on, the numbers keptAsidePaths() sorts by.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString path = m_root + QLatin1Char('/') + keptAsidePrefix + stamp + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = m_root + QLatin1Char('/') + keptAsidePrefix + stamp + QStringLiteral("-%1.json").arg(n);
    // A copy that cannot be written is only logged, so load() still returns its records instead of
    // throwing.
    try {
        AtomicFile::write(path, bytes);
        debugLog(QStringLiteral("library index kept aside as ") + QFileInfo(path).fileName());
    } catch (const AtomicFile::WriteError& error) {
        debugLog(QStringLiteral("library index could not be kept aside: ") + error.errorDescription());
    }
}
