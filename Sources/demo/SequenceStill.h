#pragma once

#include "sequence/SequencePlayerItem.h"

#include <QFuture>
#include <QImage>

#include <optional>

// One exact frame of a sequence as its player shows it: the source frame at
// that moment cut with ffmpeg, drawn through the sequence's own painter (the
// piece's framing on the canvas). None outside the sequence or when the
// frame cannot be cut.
namespace SequenceStill {

QFuture<std::optional<QImage>> frame(const SequencePlayerItem& item, double seconds);

} // namespace SequenceStill
