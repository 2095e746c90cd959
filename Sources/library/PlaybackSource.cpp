#include "library/PlaybackSource.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace {

// A piece's location as the engine opens it, or "" when it is not one we play.
QString plainLocation(const QUrl& location)
{
    if (location.isLocalFile())
        return QFileInfo(location.toLocalFile()).absoluteFilePath();
    const QString scheme = location.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && location.isValid()
        && !location.host().isEmpty())
        return location.toString(QUrl::FullyEncoded);
    return {};
}

QString seconds(double value)
{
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

QString PlaybackSource::engineLocation() const
{
    if (m_pieces.isEmpty())
        return {};
    if (m_pieces.size() == 1 && m_pieces.first().startSeconds == 0 && !m_pieces.first().lengthSeconds)
        return plainLocation(m_pieces.first().location);

    // mpv's edit list: "edl://" then entries "file,start,length" joined by ";".
    // A location written as "%<byte length>%<text>" is taken literally, so
    // commas, semicolons and percent signs in names cannot break an entry.
    QStringList entries;
    for (const Piece& piece : m_pieces) {
        const QString location = plainLocation(piece.location);
        if (location.isEmpty() || !std::isfinite(piece.startSeconds) || piece.startSeconds < 0)
            return {};
        QString entry = QLatin1Char('%') + QString::number(location.toUtf8().size()) + QLatin1Char('%') + location;
        entry += QStringLiteral(",start=") + seconds(piece.startSeconds);
        if (piece.lengthSeconds) {
            if (!std::isfinite(*piece.lengthSeconds) || *piece.lengthSeconds <= 0)
                return {};
            entry += QStringLiteral(",length=") + seconds(*piece.lengthSeconds);
        }
        entries << entry;
    }
    return QStringLiteral("edl://") + entries.join(QLatin1Char(';'));
}

bool PlaybackSource::operator==(const PlaybackSource& other) const
{
    if (m_pieces.size() != other.m_pieces.size())
        return false;
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const Piece& a = m_pieces[i];
        const Piece& b = other.m_pieces[i];
        if (a.location != b.location || a.startSeconds != b.startSeconds || a.lengthSeconds != b.lengthSeconds)
            return false;
    }
    return true;
}
