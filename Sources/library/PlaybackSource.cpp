/*
 * Builds playback sources and turns them into the text the playback engine opens. The factory
 * functions fill the picture pieces, the sound pieces and the layered flag. withPicture copies a
 * source and attaches rendering settings, which shownSize then reads. engineLocation gives a plain
 * path or address for one whole piece; anything else becomes an edit list built by editEntries,
 * which refuses a piece with an unusable location or time. Equality compares the layered flag, the
 * picture settings and both piece lists entry by entry.
 */
#include "library/PlaybackSource.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace {

// A piece's location as the engine opens it, or "" when it is not one we play.
QString plainLocation(const QUrl& location)
{
    // Local files are written as absolute paths, so the result does not depend on the process's
    // working directory.
    if (location.isLocalFile())
        return QFileInfo(location.toLocalFile()).absoluteFilePath();
    const QString scheme = location.scheme().toLower();
    // Only http and https addresses that have a host pass; every other scheme, and an address
    // without a host, gives "", which callers treat as unplayable.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && location.isValid()
        && !location.host().isEmpty())
        return location.toString(QUrl::FullyEncoded);
    return {};
}

QString seconds(double value)
{
    // Fixed notation with six decimals, so 1.5 becomes "1.500000" and no exponent form can reach
    // an edit list entry.
    return QString::number(value, 'f', 6);
}

} // namespace

PlaybackSource PlaybackSource::file(const QUrl& location)
{
    PlaybackSource source;
    source.m_pieces.append(Piece{location, 0, std::nullopt});
    return source;
}

PlaybackSource PlaybackSource::file(const QString& localPath)
{
    return file(QUrl::fromLocalFile(localPath));
}

PlaybackSource PlaybackSource::sequence(const QList<Piece>& pieces)
{
    PlaybackSource source;
    source.m_pieces = pieces;
    return source;
}

PlaybackSource PlaybackSource::sequence(const QList<Piece>& pictures, const QList<Piece>& sounds)
{
    PlaybackSource source;
    source.m_pieces = pictures;
    source.m_soundPieces = sounds;
    source.m_layered = true;
    return source;
}

PlaybackSource PlaybackSource::withPicture(const Picture& picture) const
{
    PlaybackSource source = *this;
    source.m_picture = picture;
    return source;
}

std::optional<QSize> PlaybackSource::shownSize() const
{
    if (!m_picture)
        return std::nullopt;
    // A painter's output size takes precedence over frameSize, because every picture it paints has
    // that size.
    return m_picture->painter ? m_picture->painter->outputSize() : m_picture->frameSize;
}

namespace {

// mpv's edit list entries "file,start,length" joined by ";". A location
// written as "%<byte length>%<text>" is taken literally, so commas,
// semicolons and percent signs in names cannot break an entry. Empty when a
// piece cannot be written.
QString editEntries(const QList<PlaybackSource::Piece>& pieces, bool lengthsRequired)
{
    QStringList entries;
    for (const PlaybackSource::Piece& piece : pieces) {
        const QString location = plainLocation(piece.location);
        // One bad piece empties the whole list rather than being dropped, so the timeline is never
        // silently shortened.
        if (location.isEmpty() || !std::isfinite(piece.startSeconds) || piece.startSeconds < 0)
            return {};
        // The prefix counts UTF-8 bytes, not characters: "a,b.mp4" gives "%7%a,b.mp4", and each
        // "é" counts as 2.
        QString entry = QLatin1Char('%') + QString::number(location.toUtf8().size()) + QLatin1Char('%') + location;
        entry += QStringLiteral(",start=") + seconds(piece.startSeconds);
        if (piece.lengthSeconds) {
            // A given length must be finite and above 0; a length of 0 is refused like a missing
            // one.
            if (!std::isfinite(*piece.lengthSeconds) || *piece.lengthSeconds <= 0)
                return {};
            entry += QStringLiteral(",length=") + seconds(*piece.lengthSeconds);
        } else if (lengthsRequired) {
            // Layered timelines pass true, so there a piece without a length empties the result.
            return {};
        }
        entries << entry;
    }
    return entries.join(QLatin1Char(';'));
}

} // namespace

QString PlaybackSource::engineLocation() const
{
    if (m_layered) {
        if (m_pieces.isEmpty() || m_soundPieces.isEmpty())
            return {};
        // Two timelines in one list; each takes only its own kind of track
        // from its files, so no file's other tracks can leave a hole.
        const QString pictures = editEntries(m_pieces, true);
        const QString sounds = editEntries(m_soundPieces, true);
        if (pictures.isEmpty() || sounds.isEmpty())
            return {};
        // The picture timeline comes first, then the sound timeline, each under its own stream
        // header restricted to one media type.
        return QStringLiteral("edl://!new_stream;!delay_open,media_type=video;") + pictures
               + QStringLiteral(";!new_stream;!delay_open,media_type=audio;") + sounds;
    }
    if (m_pieces.isEmpty())
        return {};
    // One piece starting exactly at 0 with no length skips the edit list, so a source made by
    // file() opens as a plain path or address.
    if (m_pieces.size() == 1 && m_pieces.first().startSeconds == 0 && !m_pieces.first().lengthSeconds)
        return plainLocation(m_pieces.first().location);
    const QString entries = editEntries(m_pieces, false);
    return entries.isEmpty() ? QString() : QStringLiteral("edl://") + entries;
}

namespace {

// Compares in order and field by field; two missing lengths count as equal, and a NaN start never
// equals anything.
bool samePieces(const QList<PlaybackSource::Piece>& first, const QList<PlaybackSource::Piece>& second)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const PlaybackSource::Piece& a = first[i];
        const PlaybackSource::Piece& b = second[i];
        if (a.location != b.location || a.startSeconds != b.startSeconds || a.lengthSeconds != b.lengthSeconds)
            return false;
    }
    return true;
}

} // namespace

bool PlaybackSource::operator==(const PlaybackSource& other) const
{
    if (m_layered != other.m_layered || m_picture.has_value() != other.m_picture.has_value())
        return false;
    // Painters are compared by pointer, so two separate painter objects make the sources differ
    // even if they paint alike.
    if (m_picture
        && (m_picture->frameSize != other.m_picture->frameSize || m_picture->keepAspect != other.m_picture->keepAspect
            || m_picture->painter != other.m_picture->painter))
        return false;
    return samePieces(m_pieces, other.m_pieces) && samePieces(m_soundPieces, other.m_soundPieces);
}
