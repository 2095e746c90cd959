#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

// What an audio clip shows where a video would be: an icon tile, the title,
// the waveform as a scrub bar filled with the accent colour up to the
// playhead, and the current time, an optional Play/Pause button and the
// length. It holds no state: the window sets the inputs and decides what the
// two gestures (toggle, scrub to a time) do.
class AudioArtView : public QWidget {
    Q_OBJECT
public:
    explicit AudioArtView(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setWaveform(const std::optional<QImage>& waveform);
    void setCurrentTime(double seconds);
    void setDuration(double seconds);
    void setPlaying(bool playing);
    void setShowsTransport(bool shows);

    std::function<void()> onToggle;
    std::function<void(double)> onScrub;

    // The parts' places, for clicks and tests.
    QRectF scrubBarRect() const;
    QRectF playButtonRect() const;
    // The played share of the bar, 0 to 1.
    double playedFraction() const;
    // The time a click at x in the bar (in view coordinates) scrubs to.
    double timeAt(double x) const;

    QSize sizeHint() const override { return QSize(660, 330); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Layout {
        QRectF tile;
        QRectF title;
        QRectF bar;
        QRectF transport;
        QRectF button;
    };
    Layout layoutFor() const;
    QFont titleFont() const;
    QFont timeFont() const;
    void paintWave(QPainter& painter, const QRectF& bar, const QColor& color) const;

    QString m_title;
    std::optional<QImage> m_waveform;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_playing = false;
    bool m_showsTransport = false;
    bool m_scrubbing = false;
};
