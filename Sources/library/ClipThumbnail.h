#pragma once

#include "library/MediaClip.h"

#include <QWidget>

// A clip's picture at a fixed size, filling the frame (cropped, never
// letter-boxed) inside rounded corners; a waveform symbol on the audio-clip
// green when the clip has no picture.
class ClipThumbnail : public QWidget {
    Q_OBJECT
public:
    ClipThumbnail(const MediaClip& clip, QSize size, QWidget* parent = nullptr);

    void setClip(const MediaClip& clip);
    QSize sizeHint() const override { return m_size; }

    // Draws the thumbnail of the clip into the rectangle.
    static void paint(QPainter& painter, const QRectF& rect, const std::optional<QImage>& thumbnail,
                      const QColor& primary);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> m_thumbnail;
    QSize m_size;
};
