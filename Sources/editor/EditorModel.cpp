/*
 * Runs the editor model's lifecycle, derived state and switching between sequence and clip
 * playback. start() subscribes with queued connections to the timeline, project, captions and
 * preferences, whose changes land in timelineChanged, syncMode, canvasChanged or refreshSilence.
 * Sequence mode loads the whole timeline through a rebuild. That rebuild is debounced by a
 * single-shot timer and tagged with a generation number, so only the newest build's asynchronous
 * result is applied. Clip mode loads the selected piece's source file, bounded by its in and out
 * points. The two bindings are refreshed directly on each timeline or project change.
 */
#include "editor/EditorModel.h"

#include "captions/CaptionController.h"
#include "core/captions/Censoring.h"
#include "captions/HeadlineBinding.h"
#include "captions/SequenceCaptions.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "reframe/ReframeBinding.h"
#include "reframe/ReframePreview.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"
#include "kit/Preferences.h"
#include "kit/ToastCenter.h"

#include <QTimer>

#include <algorithm>

// The framing session takes the toast center, so m_toasts must be built first; the header declares
// them in that order. syncBindings() at the end fills the bindings before start() is ever called.
EditorModel::EditorModel(const EditorServices& services, PlayerController* player, QObject* parent)
    : QObject(parent), m_services(services), m_player(player), m_toasts(new ToastCenter(this)),
      m_framing(new FramingSession(m_toasts, this)),
      m_captions(new SequenceCaptions(services.library, services.preferences, this)),
      m_framingBinding(new ReframeBinding(this)), m_headlineBinding(new HeadlineBinding(this)),
      m_rebuildTimer(new QTimer(this))
{
    m_rebuildTimer->setSingleShot(true);
    // A coarse timer may fire a few per cent early, inside the quiet time.
    m_rebuildTimer->setTimerType(Qt::PreciseTimer);
    m_rebuildTimer->setInterval(int(rebuildDelay * 1000));
    connect(m_framing, &FramingSession::isFindingFaceChanged, this, &EditorModel::isFindingFaceChanged);
    // The generation is read when the timer fires, so a timed rebuild always passes the check; a
    // cancelled one is prevented by stopping the timer instead.
    connect(m_rebuildTimer, &QTimer::timeout, this, [this] { rebuildSequence(m_rebuildGeneration); });

    // Without the flag check, a binding change made by syncBindings() would be written straight
    // back as an edit.
    connect(m_framingBinding, &ReframeBinding::changed, this, [this](const Reframe& reframe) {
        if (!m_syncingBindings)
            setFraming(reframe);
    });
    connect(m_headlineBinding, &HeadlineBinding::changed, this, [this](const Headline& headline) {
        if (!m_syncingBindings)
            setHeadline(headline);
    });
    // Direct, unlike the model's own subscriptions: a view reading a binding
    // right after an edit sees the edit.
    if (TimelineModel* timeline = services.timeline) {
        connect(timeline, &TimelineModel::clipsChanged, this, &EditorModel::syncBindings);
        connect(timeline, &TimelineModel::selectedIDChanged, this, &EditorModel::syncBindings);
    }
    if (ProjectController* projects = services.projects)
        connect(projects, &ProjectController::currentChanged, this, &EditorModel::syncBindings);
    syncBindings();
}

void EditorModel::syncBindings()
{
    // The flag must bracket both set() calls, because any changed signal they emit reaches the
    // direct connections above at once.
    m_syncingBindings = true;
    m_framingBinding->set(selectedFraming());
    m_headlineBinding->set(headline());
    m_syncingBindings = false;
}

EditorModel::~EditorModel()
{
    // Before stop(), whose end of the listen would hand the export its
    // pieces without their words.
    abandonExport();
    stop();
    // The framing session (a child) stops its face search when it goes.
}

PlayerController* EditorModel::player() const { return m_player; }

// Nothing happens without a timeline. Calling stop() first keeps a repeated start() from doubling
// the subscriptions.
void EditorModel::start()
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline)
        return;
    stop();
    // Baselines are taken before subscribing, so the handlers below react only to a real
    // difference from the state at start.
    m_lastClipCount = timeline->clips().size();
    if (m_services.projects) {
        const ProjectDocument& current = m_services.projects->current();
        m_lastCanvas = current.canvas;
        m_lastCensoring = {current.captionsOn, current.captionStyle.censorsSwearing};
    }

    // Every subscription is delivered one turn after the change, so a burst
    // of changes made in one go is seen as it stands at its end.
    m_subscriptions << connect(timeline, &TimelineModel::clipsChanged, this, &EditorModel::timelineChanged,
                               Qt::QueuedConnection);
    m_subscriptions << connect(timeline, &TimelineModel::selectedIDChanged, this, &EditorModel::syncMode,
                               Qt::QueuedConnection);
    if (ProjectController* projects = m_services.projects) {
        m_subscriptions << connect(
            projects, &ProjectController::currentChanged, this,
            [this] {
                // The queued call runs a turn later, by which time the held-weakly projects may be
                // gone.
                if (!m_services.projects)
                    return;
                const ProjectDocument& current = m_services.projects->current();
                if (current.canvas != m_lastCanvas) {
                    m_lastCanvas = current.canvas;
                    canvasChanged();
                }
                // Muting depends on both flags together, so a change in either one re-applies the
                // silence.
                const std::pair<bool, bool> censoring{current.captionsOn, current.captionStyle.censorsSwearing};
                if (censoring != m_lastCensoring) {
                    m_lastCensoring = censoring;
                    refreshSilence();
                }
            },
            Qt::QueuedConnection);
    }
    m_subscriptions << connect(m_captions, &SequenceCaptions::revisionChanged, this, &EditorModel::refreshSilence,
                               Qt::QueuedConnection);
    // The censor word lists are settings.
    if (Preferences* preferences = m_services.preferences)
        m_subscriptions << connect(preferences, &Preferences::changed, this, &EditorModel::refreshSilence,
                                   Qt::QueuedConnection);

    if (timeline->selectedID())
        enterClipMode();
    else
        enterSequenceMode();
}

// Only the subscriptions made by start() are dropped. The constructor's direct binding connections
// stay, so the bindings still follow after stop().
void EditorModel::stop()
{
    for (const QMetaObject::Connection& subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    cancelRebuild();
    m_captions->cancel();
    preview()->detach();
}

// --- State ---

void EditorModel::setZoom(double zoom)
{
    // Set even when the clamped value is unchanged, so touching the slider at all stops automatic
    // refits. Example: 300 is clamped to 240, beyond the fitted limit of 120.
    m_userZoomed = true;
    const double clamped = std::clamp(zoom, minimumZoom, maximumManualZoom);
    if (clamped == m_zoom)
        return;
    m_zoom = clamped;
    emit zoomChanged(m_zoom);
}

void EditorModel::setShowInspector(bool show)
{
    if (show == m_showInspector)
        return;
    m_showInspector = show;
    emit showInspectorChanged(show);
}

void EditorModel::setLibrarySelection(const QSet<QUuid>& selection)
{
    if (selection == m_librarySelection)
        return;
    m_librarySelection = selection;
    emit librarySelectionChanged();
}


void EditorModel::setMode(ViewMode mode)
{
    m_mode = mode;
    // Published even when unchanged: views re-read the player's contents.
    emit modeChanged(mode);
}

void EditorModel::setBuildingSequence(bool building)
{
    if (building == m_isBuildingSequence)
        return;
    m_isBuildingSequence = building;
    emit isBuildingSequenceChanged(building);
}

// --- Derived ---

std::optional<TimelineClip> EditorModel::selectedClip() const
{
    // A selected id that names no clip on the timeline gives no clip, which syncMode() treats as
    // no selection.
    TimelineModel* timeline = m_services.timeline;
    if (!timeline || !timeline->selectedID())
        return std::nullopt;
    for (const TimelineClip& clip : timeline->clips())
        if (clip.id == *timeline->selectedID())
            return clip;
    return std::nullopt;
}

std::optional<MediaClip> EditorModel::selectedSource() const
{
    const std::optional<TimelineClip> clip = selectedClip();
    if (!clip || !m_services.library)
        return std::nullopt;
    return m_services.library->clip(clip->sourceID);
}

double EditorModel::totalDuration() const
{
    return m_services.timeline ? SequenceEditing::totalDuration(m_services.timeline->clips()) : 0;
}

double EditorModel::sequencePlayhead() const
{
    const double playerTime = m_player ? m_player->currentTime() : 0;
    if (m_mode == ViewMode::clip) {
        const std::optional<TimelineClip> clip = selectedClip();
        if (!clip || !m_services.timeline)
            return 0;
        const double start = m_services.timeline->startTime(clip->id);
        // In clip mode the player runs in source time. Its offset past the in point is held
        // between 0 and the trimmed length, then added to the piece's start. Example: start 10, in
        // 3, player 5.5, trimmed length 4 gives 12.5; a player at 9 gives 14.
        return start + std::min(std::max(playerTime - clip->inPoint, 0.0), clip->trimmedDuration());
    }
    // Outside clip mode the player's time counts only while it holds the sequence; otherwise the
    // seek waiting for the next rebuild is reported, or 0.
    if (m_playerHoldsSequence)
        return playerTime;
    return m_pendingSeek.value_or(0);
}

double EditorModel::displayedDuration() const
{
    if (m_mode == ViewMode::clip) {
        const std::optional<MediaClip> source = selectedSource();
        return source ? source->duration : 0;
    }
    return totalDuration();
}

Reframe EditorModel::framing(const TimelineClip& clip) const
{
    // The default framing is the plain Reframe value; only its canvas follows the project.
    Reframe reframe = clip.reframe.value_or(Reframe());
    // The canvas is overwritten even when the piece stores a reframe, so a stored canvas never
    // wins over the project's.
    reframe.canvas = m_services.projects ? m_services.projects->current().canvas : CanvasShape::original;
    return reframe;
}

Reframe EditorModel::selectedFraming() const
{
    const std::optional<TimelineClip> clip = selectedClip();
    return clip ? framing(*clip) : Reframe();
}

// --- Viewing modes and playback ---

void EditorModel::syncMode()
{
    const std::optional<TimelineClip> clip = selectedClip();
    if (!clip) {
        if (m_mode == ViewMode::clip)
            enterSequenceMode();
        return;
    }
    // A reload happens only for a different piece or a mode change, so a repeated signal for the
    // same selection leaves the player alone.
    if (m_mode == ViewMode::clip && m_loadedClipID == clip->id)
        return;
    enterClipMode();
}

void EditorModel::timelineChanged()
{
    TimelineModel* timeline = m_services.timeline;
    if (!timeline)
        return;
    // Marking dirty makes scrubSequence() stop seeking the loaded item until a rebuild clears the
    // flag.
    m_sequenceDirty = true;
    const qsizetype count = timeline->clips().size();
    if (count != m_lastClipCount) {
        // Only a growing count starts a caption listen, and only when captions are on; removals
        // leave it alone. Any count change refits the zoom unless the user zoomed by hand.
        if (count > m_lastClipCount && m_services.projects && m_services.projects->current().captionsOn)
            m_captions->listen(timeline->clips());
        m_lastClipCount = count;
        if (!m_userZoomed)
            zoomToFit(false);
    }
    if (m_mode == ViewMode::sequence) {
        // Each edit restarts the single-shot timer, so a run of edits such as a drag builds once,
        // 0.25 s after the last.
        startRebuild(false);
        return;
    }
    const std::optional<TimelineClip> clip = selectedClip();
    if (!clip) {
        enterSequenceMode();
        return;
    }
    // A trim takes effect at once, without reloading the file.
    if (m_player) {
        m_player->stopAt = clip->outPoint;
        m_player->restartAt = clip->inPoint;
    }
}

void EditorModel::canvasChanged()
{
    m_sequenceDirty = true;
    // Clip mode reloads the piece so the preview is configured for the new canvas.
    if (m_mode == ViewMode::clip)
        enterClipMode();
    else
        startRebuild(true);
}

void EditorModel::enterClipMode()
{
    const std::optional<TimelineClip> clip = selectedClip();
    const std::optional<MediaClip> source = selectedSource();
    // A piece whose source is missing from the library falls back to sequence mode, which also
    // clears the selection.
    if (!clip || !source) {
        enterSequenceMode();
        return;
    }
    // Cancelling bumps the generation, so a sequence build still in flight is discarded when it
    // returns instead of replacing the clip.
    cancelRebuild();
    setBuildingSequence(false);
    m_loadedClipID = clip->id;
    m_playerHoldsSequence = false;
    setMode(ViewMode::clip);

    if (m_player) {
        m_player->load(PlaybackSource::file(source->fileURL), source->duration);
        m_player->stopAt = clip->outPoint;
        m_player->restartAt = clip->inPoint;
        m_player->seek(clip->inPoint);
    }
    refreshSilence();

    const CanvasShape canvas = m_services.projects ? m_services.projects->current().canvas : CanvasShape::original;
    // The preview crops only a video whose natural size is known on a non-original canvas; in
    // every other case it is detached.
    if (canvas != CanvasShape::original && source->kind == MediaKind::video && source->naturalSize && m_player)
        preview()->configure(m_player, *source->naturalSize, framing(*clip));
    else
        preview()->detach();
}

void EditorModel::enterSequenceMode(std::optional<double> seekTo)
{
    // An explicit target wins. Otherwise, leaving clip mode carries the clip's sequence position
    // over, read here before setMode() changes the mode that sequencePlayhead() depends on.
    if (seekTo)
        m_pendingSeek = seekTo;
    else if (m_mode == ViewMode::clip)
        m_pendingSeek = sequencePlayhead();

    preview()->detach();
    m_loadedClipID.reset();
    setMode(ViewMode::sequence);
    // Clearing the selection triggers a queued syncMode(), which finds no clip and, already in
    // sequence mode, does nothing.
    if (m_services.timeline && m_services.timeline->selectedID())
        m_services.timeline->setSelectedID(std::nullopt);
    startRebuild(true);
}

void EditorModel::cancelRebuild()
{
    // The increment cancels a build already waiting on makePlayerItem; stopping the timer cancels
    // one not yet begun.
    ++m_rebuildGeneration;
    m_rebuildTimer->stop();
}

void EditorModel::startRebuild(bool immediately)
{
    cancelRebuild();
    if (immediately)
        rebuildSequence(m_rebuildGeneration);
    else
        m_rebuildTimer->start();
}

void EditorModel::rebuildSequence(quint64 generation)
{
    TimelineModel* timeline = m_services.timeline;
    ClipLibrary* library = m_services.library;
    if (generation != m_rebuildGeneration || !timeline || !library)
        return;
    setBuildingSequence(true);
    // Play state and position come only from a player holding the sequence. After clip mode they
    // are false and 0, so the pending seek set on leaving decides the position.
    const bool wasPlaying = m_playerHoldsSequence && m_player && m_player->isPlaying();
    const double time = m_playerHoldsSequence && m_player ? m_player->currentTime() : 0;
    const CanvasShape canvas = m_services.projects ? m_services.projects->current().canvas : CanvasShape::original;

    // The guarded pointer lets the continuation notice that the model was destroyed before the
    // build ended.
    const QPointer<EditorModel> self(this);
    timeline->makePlayerItem(*library, canvas)
        .then(this, [self, generation, wasPlaying, time](const std::optional<SequencePlayerItem>& item) {
            // Overtaken by a newer rebuild or by clip mode: leave everything.
            if (!self || generation != self->m_rebuildGeneration || self->m_mode == ViewMode::clip)
                return;
            const double total = self->totalDuration();
            if (PlayerController* player = self->m_player) {
                player->stopAt.reset();
                player->restartAt.reset();
                // A build that produced no item leaves the player with no source but still gets
                // the sequence's total duration.
                player->load(item ? std::optional(item->source) : std::nullopt, total);
                // Example: a pending seek of 30 on a 20 s sequence seeks to 20.
                player->seek(std::min(self->m_pendingSeek.value_or(time), total));
                if (wasPlaying)
                    player->play();
            }
            self->m_pendingSeek.reset();
            // These flags are set before refreshSilence(), which mutes sequence words only when
            // the player holds the sequence.
            self->m_playerHoldsSequence = true;
            self->m_sequenceDirty = false;
            self->setBuildingSequence(false);
            self->refreshSilence();
            emit self->sequenceRebuilt();
        });
}

void EditorModel::scrubSequence(double time)
{
    // Clamped to the sequence: -2 gives 0, and 50 on a 20 s sequence gives 20.
    const double clamped = std::max(std::min(time, totalDuration()), 0.0);
    // A direct seek is made only while the loaded item matches the sequence; otherwise the time is
    // kept so the next rebuild seeks there.
    if (m_mode == ViewMode::sequence && m_playerHoldsSequence && !m_sequenceDirty) {
        if (m_player)
            m_player->seek(clamped);
        return;
    }
    m_pendingSeek = clamped;
    // A build already running will read m_pendingSeek when it ends, so starting another would only
    // restart it.
    if (m_mode == ViewMode::sequence && m_isBuildingSequence)
        return;
    enterSequenceMode(clamped);
}

void EditorModel::refreshSilence()
{
    PlayerController* player = m_player;
    if (!player)
        return;
    const bool censoring = m_services.projects && m_services.projects->current().captionsOn &&
                           m_services.projects->current().captionStyle.censorsSwearing;
    if (!censoring) {
        // An empty span list lifts any muting.
        player->silence({}, muteFade);
        return;
    }
    const CensorList list = m_captions->censorList();
    if (m_mode == ViewMode::clip) {
        const std::optional<TimelineClip> clip = selectedClip();
        // Without a selected piece the current muting is left as it is.
        if (!clip)
            return;
        const std::optional<Transcript> transcript = m_captions->transcript(clip->sourceID);
        // The piece's transcript words are in source time, matching the player's clock in clip
        // mode. A piece without a transcript mutes nothing.
        player->silence(Censoring::spans(transcript ? transcript->words : QList<TranscriptWord>(), list), muteFade);
        return;
    }
    // While a rebuild is pending the player does not hold the sequence; the rebuild's end calls
    // this again.
    if (!m_playerHoldsSequence || !m_services.timeline)
        return;
    player->silence(Censoring::spans(m_captions->segments(m_services.timeline->clips()), list), muteFade);
}

void EditorModel::zoomToFit(bool resetManualZoom)
{
    if (resetManualZoom)
        m_userZoomed = false;
    const double total = totalDuration();
    // A width of 100 points or less counts as not laid out yet, and an empty sequence has nothing
    // to fit.
    if (total <= 0 || m_timelineWidth <= 100)
        return;
    // 80 points are left as margin. Example: width 880 and 40 s give 800 / 40 = 20 points per
    // second; a 2 s sequence gives 400, clamped to 120.
    const double fitted = std::clamp((m_timelineWidth - 80) / total, minimumZoom, maximumZoom);
    if (fitted == m_zoom)
        return;
    m_zoom = fitted;
    emit zoomChanged(m_zoom);
}

void EditorModel::goToStart()
{
    if (!m_player)
        return;
    if (m_mode == ViewMode::clip) {
        const std::optional<TimelineClip> clip = selectedClip();
        // Clip mode seeks in source time, so the start is the piece's in point.
        m_player->seek(clip ? clip->inPoint : 0);
    } else {
        m_player->seek(0);
    }
}

void EditorModel::goToEnd()
{
    if (!m_player)
        return;
    if (m_mode == ViewMode::clip) {
        const std::optional<TimelineClip> clip = selectedClip();
        // Without a selected piece this falls back to 0, not to an end.
        m_player->seek(clip ? clip->outPoint : 0);
    } else {
        m_player->seek(totalDuration());
    }
}
