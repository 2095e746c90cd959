#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// Turns each frame the playback engine renders into the picture the player
// shows, by the time the frame belongs to (a sequence draws each piece with
// its own framing). Called on the engine's render thread.
class FramePainter {
public:
    virtual ~FramePainter() = default;
    virtual QImage paint(const QImage& frame, double seconds) const = 0;
    // The size of every picture paint() gives.
    virtual QSize outputSize() const = 0;
};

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

    // How the frames of a sequence are rendered: all at one size, so that
    // crossing from one piece to the next never changes the picture's size.
    struct Picture {
        QSize frameSize;
        // Fitted whole with black bars; false: stretched to fill the size.
        bool keepAspect = true;
        // None: shown as rendered.
        std::shared_ptr<const FramePainter> painter;
    };

    PlaybackSource() = default;
    // The whole of one file or address.
    static PlaybackSource file(const QUrl& location);
    static PlaybackSource file(const QString& localPath);
    // Stretches of files, played in the given order.
    static PlaybackSource sequence(const QList<Piece>& pieces);
    // A picture timeline and a sound timeline played together: only the
    // pictures of the first list's files and only the sound of the second's
    // are used, so a piece may come from a file without sound or without a
    // picture. Every piece needs its length; both lists should last as long.
    static PlaybackSource sequence(const QList<Piece>& pictures, const QList<Piece>& sounds);

    // The same source with its frames rendered as the picture says.
    PlaybackSource withPicture(const Picture& picture) const;
    const std::optional<Picture>& picture() const { return m_picture; }
    // The size of the picture shown, when the source fixes it.
    std::optional<QSize> shownSize() const;

    // The picture pieces (all pieces of a source with one timeline).
    const QList<Piece>& pieces() const { return m_pieces; }
    const QList<Piece>& soundPieces() const { return m_soundPieces; }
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
    QList<Piece> m_soundPieces;
    bool m_layered = false;
    std::optional<Picture> m_picture;
};
