#pragma once

#include <QByteArray>
#include <QStringList>

// Whether a source's streams can be copied into MP4 unchanged. A stream copy
// keeps the first picture stream and every sound stream; when one of them has
// a codec MP4 cannot hold (PCM sound from a .mov, say) the export re-encodes.
namespace Mp4StreamCopy {

// The ffprobe arguments that list the file's streams as JSON.
QStringList probeArguments(const QString& path);

// From that JSON: true when the file has a picture stream and the first one
// and every sound stream have codecs MP4 holds. Unreadable JSON gives false.
bool fits(const QByteArray& probeJson);

} // namespace Mp4StreamCopy
