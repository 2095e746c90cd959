/*
 * Converts a library clip to and from its index record and to an export source, and derives a
 * title fit for a file name. Most fields map one to one. The record keeps only the media file's
 * name, and fromStored takes the full file URL from its caller. The format travels as an
 * extension, and the natural size is kept only as a pair of dimensions.
 */
#include "library/MediaClip.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace MediaKinds {

QString rawValue(MediaKind kind)
{
    // Every kind other than video gives "audio".
    return kind == MediaKind::video ? QStringLiteral("video") : QStringLiteral("audio");
}

std::optional<MediaKind> fromRawValue(const QString& raw)
{
    // The match is exact and case-sensitive; any other text gives nothing.
    if (raw == QLatin1String("video"))
        return MediaKind::video;
    if (raw == QLatin1String("audio"))
        return MediaKind::audio;
    return std::nullopt;
}

} // namespace MediaKinds

MediaClip MediaClip::fromStored(const StoredClip& stored, const QUrl& fileURL)
{
    MediaClip clip;
    clip.id = stored.id;
    clip.title = stored.title;
    clip.fileURL = fileURL;
    clip.duration = stored.duration;
    clip.kind = stored.isVideo ? MediaKind::video : MediaKind::audio;
    // Only the exact lower-case "mp3" is audio; anything else saves as MP4.
    clip.format = stored.formatExtension == QLatin1String("mp3") ? OutputFormat::mp3 : OutputFormat::mp4;
    // Both dimensions are needed; a record with only one of them gives no natural size.
    if (stored.width && stored.height)
        clip.naturalSize = QSizeF(*stored.width, *stored.height);
    clip.frameRate = stored.frameRate;
    clip.hasAudio = stored.hasAudio;
    clip.originalPath = stored.originalPath;
    clip.addedAt = stored.addedAt;
    clip.isPinned = stored.isPinned;
    return clip;
}

StoredClip MediaClip::toStored() const
{
    StoredClip stored;
    stored.id = id;
    stored.title = title;
    // Only the file name is recorded, not its folder.
    stored.fileName = QFileInfo(fileURL.toLocalFile()).fileName();
    stored.duration = duration;
    stored.isVideo = kind == MediaKind::video;
    // Every format other than mp3 is written as "mp4", which fromStored reads back as MP4.
    stored.formatExtension = format == OutputFormat::mp3 ? QStringLiteral("mp3") : QStringLiteral("mp4");
    if (naturalSize) {
        stored.width = naturalSize->width();
        stored.height = naturalSize->height();
    }
    stored.frameRate = frameRate;
    stored.hasAudio = hasAudio;
    stored.originalPath = originalPath;
    stored.addedAt = addedAt;
    stored.isPinned = isPinned;
    return stored;
}

QString MediaClip::safeTitle() const
{
    return safeFileTitle(title);
}

QString safeFileTitle(const QString& title)
{
    static const QString replaced = QStringLiteral("/\\:?%*|\"<>");
    QString cleaned;
    cleaned.reserve(title.size());
    for (const QChar ch : title) {
        // For example, "a/b:c" becomes "a-b-c".
        if (replaced.contains(ch)) {
            cleaned.append(QLatin1Char('-'));
        } else if (ch.category() == QChar::Other_Control) {
            // A NUL or a line break must never reach a file name; white space
            // among them is dropped too, except at the ends where trimming
            // takes it anyway.
            if (ch.isSpace())
                cleaned.append(ch);
        } else {
            cleaned.append(ch);
        }
    }
    // Trimming removes white space at both ends, including the line breaks kept above.
    cleaned = cleaned.trimmed();
    // Line breaks left inside (a control character that is also white space)
    // are turned into spaces.
    for (QChar& ch : cleaned)
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    // An empty title, or one made only of white space or control characters, ends up here.
    if (cleaned.isEmpty())
        return QStringLiteral("Clip");

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, cleaned);
    int count = 0;
    qsizetype position = 0;
    // Each boundary found ends one user-perceived character; when fewer than 80 exist,
    // toNextBoundary returns -1 and the whole string is kept.
    while (count < 80) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return cleaned;
        position = next;
        ++count;
    }
    // With 100 plain letters the 80th boundary is at 80, so 80 letters are kept; a cut at a
    // grapheme boundary never splits a character made of several code units.
    return cleaned.left(position);
}

ExportSource MediaClip::exportSource() const
{
    ExportSource source;
    // The path comes from the file URL as a local path, and safeTitle applies the same rule as
    // safeFileTitle.
    source.path = filePath();
    source.title = title;
    source.safeTitle = safeTitle();
    source.format = format;
    source.isVideo = kind == MediaKind::video;
    source.naturalSize = naturalSize;
    source.frameRate = frameRate;
    source.hasAudio = hasAudio;
    return source;
}
