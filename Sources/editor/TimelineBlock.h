#pragma once

#include "library/MediaClip.h"
#include "core/sequence/TimelineClip.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// How one piece of the sequence is drawn on the timeline's track: a filmstrip
// of its source over the trimmed stretch, a waveform strip when the source
// has one, the title and length on a dark band, and a border that shows the
// selection. It only draws, from pictures the library clip already holds.
namespace TimelineBlock {

inline constexpr double minimumWidth = 3;
inline constexpr double cornerRadius = 6;
inline constexpr double bandHeight = 26;
inline constexpr double titleMinimumWidth = 60;
inline constexpr double lengthMinimumWidth = 120;
inline constexpr double videoStripHeight = 20;

// The filmstrip tiles that cover a strip: ceil(w / (16:9 width at hs)), at least 1.
int tileCount(double stripWidth, double stripHeight);
// For each tile, left to right, the index of the filmstrip picture it shows.
QList<int> filmstripPictures(const TimelineClip& clip, double sourceDuration, qsizetype pictureCount,
                             double stripWidth, double stripHeight);
// "" without a source; else the title and "in – out" on a second line.
QString tooltip(const TimelineClip& clip, const std::optional<MediaClip>& source);

// Draws the block into its frame (the margins included).
void paint(QPainter& painter, const QRectF& frame, const TimelineClip& clip, const std::optional<MediaClip>& source,
           bool isSelected);

} // namespace TimelineBlock
