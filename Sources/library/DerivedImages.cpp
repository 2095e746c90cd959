/*
 * Stores and reads pictures derived from clips as files. save encodes the picture into memory
 * first and only then writes the bytes atomically, and load decodes by content. The strip helpers
 * name the numbered frame files, then either serve a filmstrip from those files or make a new one
 * and save it.
 */
#include "library/DerivedImages.h"

#include "core/common/AtomicFile.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace DerivedImages {

void save(const QImage& image, const QString& path)
{
    // A null picture writes nothing, so any file already at the path stays.
    if (image.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool png = QFileInfo(path).suffix() == QLatin1String("png");
    // Encoding failed before any file was touched.
    if (!image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 80))
        return;
    try {
        AtomicFile::write(path, bytes);
    } catch (const AtomicFile::WriteError& error) {
        // A picture that can be made again: the old one stays, nothing else is lost.
        debugLog(QStringLiteral("picture not saved: ") + error.errorDescription());
    }
}

std::optional<QImage> load(const QString& path)
{
    QImageReader reader(path);
    // The content decides, not the name.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString stripFramePath(const QString& folder, int index)
{
    // Index 3 gives "filmstrip-03.jpg"; the field is at least two digits wide, so index 100 gives
    // "filmstrip-100.jpg".
    return folder + QStringLiteral("/filmstrip-%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
}

QList<QImage> cachedStripNow(const QString& folder, int count, const std::function<QList<QImage>()>& make)
{
    QList<QImage> cached;
    for (int i = 0; i < count; ++i) {
        std::optional<QImage> frame = load(stripFramePath(folder, i));
        // Reading stops at the first missing frame, so the cache is used only when all count
        // frames read.
        if (!frame)
            break;
        cached.append(*frame);
    }
    // A count of zero returns an empty list without calling make.
    if (cached.size() == count)
        return cached;

    const QList<QImage> made = make();
    // All made frames are returned, even past count, but only the first count are saved.
    for (int i = 0; i < std::min<qsizetype>(made.size(), count); ++i)
        save(made[i], stripFramePath(folder, i));
    return made;
}

QFuture<QList<QImage>> cachedStrip(const QString& folder, int count, std::function<QList<QImage>()> make)
{
    return Async::sideWork([folder, count, make = std::move(make)] { return cachedStripNow(folder, count, make); });
}

} // namespace DerivedImages
