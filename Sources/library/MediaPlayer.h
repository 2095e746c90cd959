#pragma once

#include "library/PlaybackSource.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

// The playback engine (libmpv with its software renderer): it decodes and
// plays one source, renders every frame into a QImage off the main thread and
// hands the newest frame over, and reports the playing time every 1/30 s while
// time advances. Used on the main thread only; its signals arrive there.
//
// Seeks are absolute and exact: a seek to a frame's start time shows that
// frame. Audio whose device cannot be opened keeps running on a null output,
// so the audio filter and the clock work on machines without sound.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The audio output: empty for the system's, "null" for none, "pcm" to
        // write the sound into audioFile.
        QString audioOutput;
        QString audioFile;
        // No sound at all, for the player's whole life.
        bool muted = false;
        // Frames larger than this are rendered scaled down to fit inside it.
        QSize maximumFrameSize = QSize(1920, 1920);
    };

    explicit MediaPlayer(QObject* parent = nullptr);
    explicit MediaPlayer(const Options& options, QObject* parent = nullptr);
    // Reports nothing more; mpv ends on a thread of its own, not waited for.
    ~MediaPlayer() override;

    // Whether the engine could be started; a player without one does nothing.
    bool isValid() const;

    // Pauses and replaces the current item; an empty source empties the player.
    void load(const PlaybackSource& source);
    void unload();
    bool hasItem() const { return !m_location.isEmpty(); }
    // The current item has opened (itemOpened() was sent for it).
    bool isOpened() const { return m_opened; }
    // The source of the current item.
    const PlaybackSource& source() const { return m_source; }

    void play();
    void pause();
    // True while playback runs: not paused, not waiting for data, not at the end.
    bool isPlaying() const { return m_playing; }

    // Seeks to the time, exactly; a seek before the item has opened is made as
    // soon as it opens. The latest seek wins.
    void seek(double seconds);
    // The engine's own idea of the playing time (the last reported position).
    double position() const { return m_position; }
    // A seek is asked for and has not landed yet (seekCompleted() follows).
    bool isSeeking() const { return m_seekInFlight || m_pendingSeek.has_value(); }

    // The audio filter chain applied to the current and later items, in the
    // engine's own syntax ("" for none).
    void setAudioFilter(const QString& filter);
    QString audioFilter() const { return m_audioFilter; }

    // The newest rendered frame (null before the first) and how many frames
    // have been handed over so far.
    QImage currentFrame() const { return m_frame; }
    quint64 frameCount() const { return m_frameCount; }
    // The picture's display size, empty while unknown or for sound alone; for
    // a source that fixes its picture, the size of the picture shown.
    QSize videoSize() const { return m_videoSize; }

    // Stops the time reports for good (the player still plays and seeks).
    void stopTimeReports();

signals:
    void timeReport(double seconds);
    void playingChanged(bool playing);
    void frameReady();
    void videoSizeChanged(QSize size);
    // The current item opened, or could not be opened.
    void itemOpened();
    void itemFailed(const QString& message);
    // A seek has landed and playback (or the paused picture) is ready again.
    void seekCompleted();

private:
    struct Engine;

    void handleEvents();
    void takeFrame();
    void updatePlaying();
    void reportTime();
    void setPosition(double seconds);

    std::unique_ptr<Engine> m_engine;
    PlaybackSource m_source;
    QString m_location;
    bool m_opened = false;
    bool m_pausedProperty = true;
    bool m_pausedForCache = false;
    bool m_endReached = false;
    bool m_pauseRequested = true;
    bool m_playing = false;
    bool m_timeReports = true;
    bool m_seekInFlight = false;
    double m_position = 0;
    std::optional<double> m_pendingSeek;
    QString m_audioFilter;
    QImage m_frame;
    quint64 m_frameCount = 0;
    QSize m_videoSize;
    // The picture as mpv renders it, and the clockwise turn that shows it upright.
    QSize m_renderedSize;
    int m_rotation = 0;
    QSize m_maximumFrameSize;
    // The render size a source fixes; empty: the picture's own size.
    QSize m_fixedFrameSize;
};
