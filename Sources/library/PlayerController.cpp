/*
 * Wraps one MediaPlayer, which it creates as its child, and republishes the engine's state as a
 * playhead, a playing flag and a length. Time reports from the engine arrive in tick, which
 * publishes the time and, when playback reaches stopAt, pauses and seeks back onto that point.
 * play first asks PlaybackRules whether to jump to restartAt. load clears the muted stretches and
 * the audio filter, so silence must be called again after each load.
 */
#include "library/PlayerController.h"

#include "core/captions/CensorFilter.h"
#include "core/library/PlaybackRules.h"

#include <cmath>

PlayerController::PlayerController(QObject* parent)
    : PlayerController(MediaPlayer::Options(), parent)
{
}

PlayerController::PlayerController(const MediaPlayer::Options& options, QObject* parent)
    : QObject(parent)
    , m_player(new MediaPlayer(options, this))
{
    connect(m_player, &MediaPlayer::timeReport, this, &PlayerController::tick);
    connect(m_player, &MediaPlayer::playingChanged, this, &PlayerController::setPlaying);
    connect(m_player, &MediaPlayer::frameReady, this, &PlayerController::frameChanged);
}

PlayerController::~PlayerController() = default;

void PlayerController::seek(double seconds)
{
    // The clamped target is published before the engine seeks, so views show it at once instead of
    // waiting for the next report.
    const double clamped = PlaybackRules::clampedSeek(seconds, m_duration);
    setCurrentTime(clamped);
    m_player->seek(clamped);
}

void PlayerController::play()
{
    if (const std::optional<double> from = PlaybackRules::restartFrom(m_currentTime, m_duration, stopAt, restartAt))
        seek(*from);
    m_player->play();
}

void PlayerController::load(const std::optional<PlaybackSource>& item, double duration)
{
    // The old item's muted stretches and filter are cleared after the swap, because they belong to
    // the previous item.
    m_player->pause();
    m_player->load(item.value_or(PlaybackSource()));
    m_duration = duration;
    emit durationChanged(duration);
    setCurrentTime(0);
    m_silenced.clear();
    m_player->setAudioFilter(QString());
}

void PlayerController::invalidate()
{
    m_player->pause();
    m_player->stopTimeReports();
    m_player->unload();
}

void PlayerController::silence(const QList<CensorSpan>& ranges, double fadeSeconds)
{
    // An unchanged list skips rebuilding the filter; with no item nothing is stored, so a later
    // call with the same list still applies it.
    if (ranges == m_silenced)
        return;
    if (!m_player->hasItem())
        return;
    m_silenced = ranges;
    m_player->setAudioFilter(previewAudioFilter(ranges, fadeSeconds));
}

QString PlayerController::previewAudioFilter(const QList<CensorSpan>& ranges, double fadeSeconds)
{
    QList<CensorSpan> usable;
    // Stretches with non-finite or reversed bounds are dropped; a stretch with start equal to end
    // is kept.
    for (const CensorSpan& span : ranges)
        if (std::isfinite(span.start) && std::isfinite(span.end) && span.start <= span.end)
            usable << span;
    if (usable.isEmpty())
        return {};
    // Frames of 48 samples (1 ms at 48 kHz), so the gain, worked out once per
    // frame, follows the ramps smoothly instead of in steps of a whole
    // decoded frame (about 21 ms).
    return QStringLiteral("lavfi=[asetnsamples=n=48:p=0,volume=volume='%1':eval=frame]")
        .arg(CensorFilter::volumeExpression(usable, fadeSeconds));
}

void PlayerController::showAt(double seconds, bool playing)
{
    setCurrentTime(seconds);
    setPlaying(playing);
}

void PlayerController::tick(double seconds)
{
    // Non-finite reports, and reports that arrive after the player was emptied, leave the playhead
    // alone.
    if (!std::isfinite(seconds) || !m_player->hasItem())
        return;
    setCurrentTime(seconds);
    if (PlaybackRules::reachesStop(seconds, m_isPlaying, stopAt)) {
        // Seeking onto stopAt after pausing puts the playhead exactly on the stop point: with
        // stopAt 5, a report at 5.03 ends paused at 5.
        m_player->pause();
        seek(*stopAt);
    }
}

void PlayerController::setCurrentTime(double seconds)
{
    m_currentTime = seconds;
    emit currentTimeChanged(seconds);
}

void PlayerController::setPlaying(bool playing)
{
    // Only a real change emits, so repeated engine reports do not repaint listeners.
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged(playing);
}
