#pragma once

// A library folder filled with many clips at once, for the views and
// benchmarks that need a long library: one real clip is adopted and its
// derived pictures made by a real ClipLibrary, then its clip media folder is
// repeated under new ids and the index written to name them all.

#include <QList>
#include <QString>
#include <QUuid>

namespace LibrarySeed {

// Fills the library folder `root` (which should hold no library yet) with
// `count` clips of the media file, titled "Clip 1", "Clip 2" and so on, in
// that order; gives their ids in library order. Empty when the adoption failed.
QList<QUuid> fill(const QString& root, int count, const QString& media);

} // namespace LibrarySeed
