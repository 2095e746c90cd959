#pragma once

#include "core/captions/CensorSpan.h"
#include "library/MediaPlayer.h"

#include <QList>
#include <QObject>

#include <optional>

// The one media player of a window: it publishes the playhead (30 times a
// second while playing), the playing flag and the length, seeks exactly with
// the target clamped and published at once, plays a selection between a
// restart point and a stop point, and mutes stretches of sound while
// listening. Owners pause through player() directly, hand items over with
// load() and call invalidate() when their window closes. Main thread only.
class PlayerController : public QObject {
    Q_OBJECT
public:
    explicit PlayerController(QObject* parent = nullptr);
    // Engine options (the audio output, muted or not).
    explicit PlayerController(const MediaPlayer::Options& options, QObject* parent = nullptr);
    ~PlayerController() override;

    MediaPlayer* player() const { return m_player; }

    double currentTime() const { return m_currentTime; }
    bool isPlaying() const { return m_isPlaying; }
    double duration() const { return m_duration; }

    // While playing, playback pauses when the playhead reaches stopAt; play()
    // starts from restartAt (else 0) once the playhead is at the stop point or
    // at the end.
    std::optional<double> stopAt;
    std::optional<double> restartAt;

    void seek(double seconds);
    void play();
    // Pauses, replaces the item (none empties the player), publishes the
    // length and a playhead of 0, and forgets the muted stretches.
    void load(const std::optional<PlaybackSource>& item, double duration);
    // Pauses, stops the time reports and empties the player.
    void invalidate();
    // Mutes the stretches of the current item, with ramps of fadeSeconds
    // before and after each, by the same volume expression an export writes;
    // an empty list plays the sound unchanged.
    void silence(const QList<CensorSpan>& ranges, double fadeSeconds);
    QList<CensorSpan> silenced() const { return m_silenced; }

    // One time report of the engine; reports arrive every 1/30 s while
    // playing.
    void tick(double seconds);

    // The filter chain that silence() gives the engine; "" when no stretch
    // has finite bounds in order.
    static QString previewAudioFilter(const QList<CensorSpan>& ranges, double fadeSeconds);

signals:
    void currentTimeChanged(double seconds);
    void isPlayingChanged(bool playing);
    void durationChanged(double seconds);
    // A new frame of the picture is ready (player()->currentFrame()).
    void frameChanged();

private:
    // The application's automation surface publishes a scripted moment
    // (a playhead and a playing flag) while the engine stays where it is.
    friend class Automation;
    void showAt(double seconds, bool playing);
    void setCurrentTime(double seconds);
    void setPlaying(bool playing);

    MediaPlayer* m_player = nullptr;
    double m_currentTime = 0;
    bool m_isPlaying = false;
    double m_duration = 0;
    QList<CensorSpan> m_silenced;
};
