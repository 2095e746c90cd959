#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Pictures derived from a clip, kept as files in its clip media folder so
// they are made once and read back on every later start.
namespace DerivedImages {

// Writes the picture atomically: PNG when the file's extension is exactly
// "png", else JPEG at quality 80. Every failure is silent.
void save(const QImage& image, const QString& path);

// Reads a picture file; nothing when it is missing or not a picture.
std::optional<QImage> load(const QString& path);

// "filmstrip-00.jpg", "filmstrip-01.jpg", … in the folder.
QString stripFramePath(const QString& folder, int index);

// The folder's `count` strip frames when every one of them reads; otherwise
// the frames `make` returns, each saved under its numbered name. Cached and
// new frames are never mixed. Blocks; `make` runs on the calling thread.
QList<QImage> cachedStripNow(const QString& folder, int count, const std::function<QList<QImage>()>& make);

// The same as side work, on side work's own threads.
QFuture<QList<QImage>> cachedStrip(const QString& folder, int count, std::function<QList<QImage>()> make);

} // namespace DerivedImages
