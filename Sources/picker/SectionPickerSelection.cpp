// The section picker's selection: playhead, start and end, moments and
// chapters, arrow steps, zoom, and the preview frame and filmstrip that follow.
#include "picker/SectionPickerModel.h"

#include "library/PlayerController.h"
#include "picker/StoryboardLoader.h"

#include <QPointer>

// The player's restart time is written before the equality check, so it is set even when the in
// point is unchanged; only a real change emits inPointChanged.
void SectionPickerModel::setInPoint(double seconds)
{
    m_player->restartAt = seconds;
    if (seconds == m_inPoint)
        return;
    m_inPoint = seconds;
    emit inPointChanged();
}

// Likewise the player's stop time is always written, and outPointChanged is emitted only on a
// change.
void SectionPickerModel::setOutPoint(double seconds)
{
    m_player->stopAt = seconds;
    if (seconds == m_outPoint)
        return;
    m_outPoint = seconds;
    emit outPointChanged();
}

void SectionPickerModel::setPlayhead(double seconds)
{
    if (seconds == m_playhead)
        return;
    m_playhead = seconds;
    emit playheadChanged();
}

// Only two null images count as equal; any non-null frame is stored and signalled even if it
// matches the current one.
void SectionPickerModel::setPreviewFrame(const QImage& frame)
{
    if (frame.isNull() && m_previewFrame.isNull())
        return;
    m_previewFrame = frame;
    emit previewFrameChanged();
}

// Likewise only two empty strips are skipped; any non-empty list is stored and signalled.
void SectionPickerModel::setFilmstrip(const QList<QImage>& frames)
{
    if (frames.isEmpty() && m_filmstrip.isEmpty())
        return;
    m_filmstrip = frames;
    emit filmstripChanged();
}

void SectionPickerModel::setZoomWindow(const std::optional<SectionSelection::Range>& window)
{
    if (window == m_zoomWindow)
        return;
    m_zoomWindow = window;
    emit zoomWindowChanged();
}

// The time is first clamped to the video's duration by clampSeek; a stream seeks the player, while
// storyboard or no preview moves the playhead here and asks for the matching frame.
void SectionPickerModel::seek(double seconds)
{
    const double t = SectionSelection::clampSeek(seconds, duration());
    if (usesStream()) {
        // The player publishes the time at once; the playhead follows it.
        m_player->seek(t);
        return;
    }
    setPlayhead(t);
    requestFrame(t);
}

void SectionPickerModel::select(const ReplayMoment& moment)
{
    // Leaving zoom first also reloads the filmstrip over the whole video, so the moment's section
    // is not shown inside a window that may not contain it.
    if (m_zoomWindow)
        toggleZoom();
    const SectionSelection::Range section = SectionSelection::momentSection(moment);
    setInPoint(section.lower);
    setOutPoint(section.upper);
    seek(moment.start);
}

// Unlike a moment, a chapter leaves any zoom window as it is.
void SectionPickerModel::select(const VideoDetails::Chapter& chapter)
{
    setInPoint(chapter.start);
    setOutPoint(chapter.end);
    seek(chapter.start);
}

void SectionPickerModel::setIn()
{
    // Outside the ready phase setting a start does nothing; startAt weighs the playhead against
    // the current end.
    if (m_phase == Phase::ready)
        setInPoint(SectionSelection::startAt(m_playhead, m_outPoint));
}

void SectionPickerModel::setOut()
{
    if (m_phase == Phase::ready)
        setOutPoint(SectionSelection::endAt(m_playhead, m_inPoint));
}

void SectionPickerModel::nudge(bool forward, bool large)
{
    using Preview = SectionSelection::Preview;
    // A stream takes precedence over a storyboard; without a storyboard the frame rate passed on
    // is 0.
    const Preview preview = usesStream() ? Preview::stream : m_storyboard ? Preview::storyboard : Preview::none;
    const double framesPerSecond = m_storyboard ? m_storyboard->storyboard().framesPerSecond : 0;
    seek(m_playhead + SectionSelection::nudgeStep(preview, framesPerSecond, forward, large));
}

void SectionPickerModel::toggleZoom()
{
    if (m_zoomWindow)
        setZoomWindow(std::nullopt);
    else
        setZoomWindow(SectionSelection::zoomWindow(m_inPoint, m_outPoint, duration()));
    // The strip is reloaded either way so its frames cover the new span, the window or the whole
    // video.
    reloadStrip();
}

QList<double> SectionPickerModel::replaySamples(int count) const
{
    // Without details the heat list is empty; sampling runs over the zoom window or, without one,
    // from 0 over the whole duration.
    const QList<ReplayPoint> heat = m_details ? m_details->replayHeat : QList<ReplayPoint>();
    const double start = m_zoomWindow ? m_zoomWindow->lower : 0;
    const double length = m_zoomWindow ? m_zoomWindow->length() : duration();
    return ReplayAnalysis::samples(heat, start, length, count);
}

void SectionPickerModel::requestFrame(double seconds)
{
    if (!m_storyboard)
        return;
    // Earlier requests run on; only the newest one's frame is shown.
    const quint64 ticket = ++m_frameRequest;
    // The pointer guards against the model being gone when the frame arrives.
    QPointer<SectionPickerModel> self(this);
    m_storyboard->frame(seconds).then(this, [self, ticket](const QImage& frame) {
        // A late answer from an older request, or a null frame, is dropped and the frame on show
        // stays.
        if (self && ticket == self->m_frameRequest && !frame.isNull())
            self->setPreviewFrame(frame);
    });
}

void SectionPickerModel::reloadStrip()
{
    // The old strip is cancelled and the ticket bumped before the storyboard check, so even with
    // no storyboard now a pending strip from an earlier one can never land.
    m_stripFuture.cancel();
    const quint64 ticket = ++m_stripTicket;
    if (!m_storyboard)
        return;
    const double start = m_zoomWindow ? m_zoomWindow->lower : 0;
    const double length = m_zoomWindow ? m_zoomWindow->length() : duration();
    m_stripFuture = m_storyboard->strip(SectionSelection::stripFrames, start, length);
    QPointer<SectionPickerModel> self(this);
    // The old strip stays on screen until the new one replaces it.
    m_stripFuture.then(this, [self, ticket](QFuture<QList<QImage>> done) {
        // A cancelled, superseded or empty result is dropped, leaving the current filmstrip in
        // place.
        if (!self || ticket != self->m_stripTicket || done.isCanceled() || done.resultCount() == 0)
            return;
        self->setFilmstrip(done.result());
    });
}
