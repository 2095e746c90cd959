#pragma once

#include "core/downloads/OutputFormat.h"
#include "core/export/ExportRequest.h"
#include "core/library/StoredClip.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// Video or audio.
enum class MediaKind { video, audio };

namespace MediaKinds {
// "video" or "audio".
QString rawValue(MediaKind kind);
std::optional<MediaKind> fromRawValue(const QString& raw);
} // namespace MediaKinds

// One library clip as the running application sees it: its facts and its
// derived pictures (in memory only). Equal and hashed by id alone.
struct MediaClip {
    QUuid id;
    QString title;
    QUrl fileURL;
    double duration = 0;
    MediaKind kind = MediaKind::video;
    OutputFormat format = OutputFormat::mp4;
    std::optional<QSizeF> naturalSize;
    std::optional<double> frameRate;
    bool hasAudio = false;
    std::optional<QString> originalPath;
    QDateTime addedAt;
    bool isPinned = false;
    std::optional<QImage> thumbnail;
    QList<QImage> filmstrip;
    std::optional<QImage> waveform;

    // The title made fit for a file name.
    QString safeTitle() const;

    // The clip of an index record whose media file is at `fileURL`; no pictures.
    static MediaClip fromStored(const StoredClip& stored, const QUrl& fileURL);
    // The index record of the clip; the pictures are not stored.
    StoredClip toStored() const;
    // The media file as a local path.
    QString filePath() const { return fileURL.toLocalFile(); }
    // The clip as an export reads it.
    ExportSource exportSource() const;

    bool operator==(const MediaClip& other) const { return id == other.id; }
};

// The rule behind MediaClip::safeTitle(): the ten characters that trouble file
// systems and shells become "-", control characters go, white space is
// trimmed, an empty result is "Clip", and at most 80 user-perceived
// characters are kept.
QString safeFileTitle(const QString& title);

inline size_t qHash(const MediaClip& clip, size_t seed = 0) { return qHash(clip.id, seed); }
