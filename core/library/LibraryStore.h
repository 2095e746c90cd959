#pragma once

#include "core/library/StoredClip.h"

#include <QList>
#include <QString>
#include <QUuid>

// The library folder's layout and its index, "library.json". Holds only the
// folder; every operation works on the files afresh. Locations are local
// paths.
//
//   <root>/library.json           the index: a JSON array of StoredClip objects
//   <root>/Media/<ID>/            one clip media folder per clip (upper-case id)
//   <root>/Projects/, Branding/   kept by their own stores
class LibraryStore {
public:
    explicit LibraryStore(QString root);

    QString root() const { return m_root; }
    QString indexPath() const;
    QString mediaRoot() const;
    QString mediaDirectory(const QUuid& id) const;
    QString filePath(const StoredClip& clip) const;

    // The index records whose media file exists, in index order. Never fails:
    // a missing or unreadable index is empty. Records are read one by one; a
    // bad one is skipped and logged, the others are kept. When anything was
    // skipped, or the file could not be parsed at all, the file is first
    // copied aside under a time-stamped name (see keptAsidePaths()), so that
    // the next save cannot lose what it held.
    QList<StoredClip> load() const;

    // Writes the index atomically: pretty-printed, sorted keys, UTC dates.
    // Throws LibraryError when the folder cannot be made or the file written.
    void save(const QList<StoredClip>& clips) const;

    // The index bytes for the records.
    static QByteArray encode(const QList<StoredClip>& clips);

    // Copies of damaged indexes kept aside by load(), oldest first.
    QStringList keptAsidePaths() const;

    // Clip media folders left behind (an adoption ended after its copy but
    // before the index named it): folders under Media/ named as a clip id
    // that neither the index nor any kept-aside copy mentions, with nothing in
    // them changed since the given time. Nothing while the index exists but
    // cannot be read.
    QStringList unclaimedFolders(const QDateTime& untouchedSince) const;

private:
    void keepAside(const QByteArray& bytes) const;

    QString m_root;
};
