#pragma once

#include <QImage>
#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

// The pictures of a clip along the trim strip: filmstrip frames side by side
// over the strip's ground, with the sound's waveform along the bottom (or
// filling a clip without pictures on the audio colour).
namespace MediaStrip {

void paint(QPainter& painter, const QRectF& area, const QList<QImage>& filmstrip,
           const std::optional<QImage>& waveform);

} // namespace MediaStrip
