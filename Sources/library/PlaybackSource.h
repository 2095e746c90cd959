#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What a player plays: one file, or a sequence of stretches of files played
// back to back as one timeline. A single clip is a source of one whole piece,
// so every player treats clips and sequences alike.
//
// Every piece of a sequence must carry sound and picture: a stretch without a
// source (a gap, a clip removed from the library) is given as a piece of a
// generated black clip with silent sound, made by whoever builds the sequence.
class PlaybackSource {
public:
    struct Piece {
        QUrl location;               // a local file, or an http(s) address
        double startSeconds = 0;     // where the stretch begins in its file
        std::optional<double> lengthSeconds; // none: to the end of the file
    };

    PlaybackSource() = default;
    // The whole of one file or address.
    static PlaybackSource file(const QUrl& location);
    static PlaybackSource file(const QString& localPath);
    // Stretches of files, played in the given order.
    static PlaybackSource sequence(const QList<Piece>& pieces);

    const QList<Piece>& pieces() const { return m_pieces; }
    bool isEmpty() const { return m_pieces.isEmpty(); }

    // What the playback engine opens: a local file as its absolute path, an
    // http(s) address as its text, anything else (several pieces, or one that
    // does not start at 0 or stops early) as an edit list ("edl://…") in which
    // every location is written with its length in front, so no character of a
    // name can change the list. Empty when a piece's location is neither a
    // local file nor http(s), or when a piece's times are not usable.
    QString engineLocation() const;

    bool operator==(const PlaybackSource& other) const;

private:
    QList<Piece> m_pieces;
};
