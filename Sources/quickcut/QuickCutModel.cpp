/*
 * Holds the Quick Cut window's state and its playback commands. The constructor creates the two
 * selection bindings, the framing binding, the caption controller, the toasts and the framing
 * session as children. It wires their signals so that a selection change moves the player's
 * restart or stop point, and a caption or preference change refreshes the muting. Most setters
 * return early when nothing changes and emit only on a real change. The derived queries look the
 * clip up in the library on every call. Each player command returns at once when no player is set.
 */
#include "quickcut/QuickCutModel.h"

#include "captions/CaptionController.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "quickcut/QuickCutPreferences.h"
#include "quickcut/SecondsBinding.h"
#include "reframe/ReframeBinding.h"
#include "reframe/ReframePreview.h"
#include "kit/Preferences.h"
#include "kit/Theme.h"
#include "kit/ToastCenter.h"

#include <algorithm>

namespace {

// How much of the clip's ends the selection may leave out and still be the whole clip.
constexpr double wholeClipSlack = 0.01;
// The shortest selection that setIn() and setOut() leave.
constexpr double shortestSelection = 0.1;

} // namespace

// The preferences object is dereferenced here, so it must not be null. m_toasts is declared before
// m_framing, so it already exists when it is handed to the framing session.
QuickCutModel::QuickCutModel(const MediaClip& clip, double inPoint, double outPoint, Preferences* preferences,
                             QObject* parent)
    : QObject(parent),
      m_preferences(preferences),
      m_clipID(clip.id),
      m_inPoint(new SecondsBinding(inPoint, this)),
      m_outPoint(new SecondsBinding(outPoint, this)),
      m_reframe(new ReframeBinding(QuickCutPreferences::remembered(*preferences), this)),
      m_captions(new CaptionController(preferences, this)),
      m_toasts(new ToastCenter(this)),
      m_framing(new FramingSession(m_toasts, this))
{
    connect(m_framing, &FramingSession::isFindingFaceChanged, this, &QuickCutModel::isFindingFaceChanged);
    // Starts from the current framing so that reactToReframe treats only a later, different
    // framing as a change.
    m_previousReframe = m_reframe->value();
    // With no stored choice, the model defaults to an exact cut.
    m_precise = QuickCutPreferences::precise(*preferences).value_or(true);

    // The reactions run for every change, whoever makes it: a view through
    // the binding or a command here.
    connect(m_inPoint, &SecondsBinding::changed, this, [this](double seconds) {
        // m_player is a QPointer, so a destroyed player reads as null and only the signal is sent.
        if (m_player)
            m_player->restartAt = seconds;
        emit inPointChanged(seconds);
    });
    connect(m_outPoint, &SecondsBinding::changed, this, [this](double seconds) {
        if (m_player)
            m_player->stopAt = seconds;
        emit outPointChanged(seconds);
    });
    connect(m_reframe, &ReframeBinding::changed, this, &QuickCutModel::reactToReframe);

    // The preview mutes what the captions censor: follow the captions and
    // the censor lists in the settings.
    for (auto signal : {&CaptionController::isOnChanged, &CaptionController::styleChanged,
                        &CaptionController::transcriptChanged, &CaptionController::activityChanged})
        connect(m_captions, signal, this, &QuickCutModel::refreshSilence);
    // Any preference change triggers a refresh, not only a change to the censor lists.
    connect(preferences, &Preferences::changed, this, &QuickCutModel::refreshSilence);
}

QuickCutModel::~QuickCutModel()
{
    // A save waiting for the face search goes on with the framing it took;
    // the search itself ends with the framing session, a child.
    settleFaceSearch(std::nullopt);
}

void QuickCutModel::setPlayer(PlayerController* player)
{
    m_player = player;
}

PlayerController* QuickCutModel::player() const
{
    return m_player;
}

void QuickCutModel::setServices(const QuickCutServices& services)
{
    m_services = services;
}

double QuickCutModel::inPoint() const
{
    return m_inPoint->value();
}

double QuickCutModel::outPoint() const
{
    return m_outPoint->value();
}

void QuickCutModel::setInPoint(double seconds)
{
    m_inPoint->set(seconds);
}

void QuickCutModel::setOutPoint(double seconds)
{
    m_outPoint->set(seconds);
}

void QuickCutModel::setPrecise(bool precise)
{
    // Returning early leaves the stored preference and the signal untouched when the value is the
    // same.
    if (precise == m_precise)
        return;
    m_precise = precise;
    QuickCutPreferences::storePrecise(*m_preferences, precise);
    emit preciseChanged(precise);
}

const Reframe& QuickCutModel::reframe() const
{
    return m_reframe->value();
}

void QuickCutModel::setReframe(const Reframe& reframe)
{
    m_reframe->set(reframe);
}

void QuickCutModel::setHeadline(const Headline& headline)
{
    if (headline == m_headline)
        return;
    m_headline = headline;
    emit headlineChanged();
}

void QuickCutModel::setSaving(bool saving)
{
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    emit isSavingChanged(saving);
}

void QuickCutModel::setLastSaved(const std::optional<QString>& path)
{
    if (path == m_lastSaved)
        return;
    m_lastSaved = path;
    emit lastSavedChanged();
}

void QuickCutModel::showToast(const QString& symbol, const QColor& tint, const QString& text, double seconds,
                              const std::optional<QString>& revealPath)
{
    m_toasts->show(ToastMessage{symbol, tint, text, revealPath}, seconds);
}

std::optional<MediaClip> QuickCutModel::clip() const
{
    // Without a library service no clip is ever found, so canCaption, canReframe, plan and fit all
    // report false or none.
    if (!m_services.library)
        return std::nullopt;
    return m_services.library->clip(m_clipID);
}

bool QuickCutModel::canCaption() const
{
    const std::optional<MediaClip> found = clip();
    return found && found->kind == MediaKind::video && found->format == OutputFormat::mp4 && found->hasAudio;
}

bool QuickCutModel::canReframe() const
{
    const std::optional<MediaClip> found = clip();
    return found && found->kind == MediaKind::video && found->format == OutputFormat::mp4 &&
           found->naturalSize.has_value();
}

std::optional<LayoutPlan> QuickCutModel::plan() const
{
    if (!canReframe() || reframe().canvas == CanvasShape::original)
        return std::nullopt;
    // This dereference is sound because canReframe has just checked that the looked-up clip has a
    // natural size.
    const QSizeF size = *clip()->naturalSize;
    return LayoutPlan::make(reframe(), int(size.width()), int(size.height()));
}

std::optional<PlatformFit::Verdict> QuickCutModel::fit() const
{
    if (!canReframe())
        return std::nullopt;
    const QSizeF size = *clip()->naturalSize;
    const LayoutPlan layout = LayoutPlan::make(reframe(), int(size.width()), int(size.height()));
    // Unlike plan(), this builds a layout even on the original canvas and judges the selection's
    // length. For example, in 2 and out 47 gives 45 seconds.
    return PlatformFit::verdict(outPoint() - inPoint(), layout.outputWidth, layout.outputHeight);
}

bool QuickCutModel::isWholeClip() const
{
    const std::optional<MediaClip> found = clip();
    if (!found)
        return true;
    // Example: for a 30 s clip, in 0.005 and out 29.995 count as the whole clip, but in 0.02 does
    // not.
    return inPoint() <= wholeClipSlack && outPoint() >= found->duration - wholeClipSlack;
}

void QuickCutModel::reset(const MediaClip& clip, double inPoint, double outPoint)
{
    // Opening the same clip again still resets everything below but does not emit clipIDChanged.
    if (clip.id != m_clipID) {
        m_clipID = clip.id;
        emit clipIDChanged();
    }
    setInPoint(inPoint);
    setOutPoint(outPoint);
    // Clearing the flag lets the new clip's first vertical, non-blur framing start a quiet face
    // search.
    m_didLookForFace = false;
    setLastSaved(std::nullopt);
    setHeadline(Headline());
    // This goes through the binding to reactToReframe. Because the flag was cleared above, a
    // framing that differs here and is vertical and non-blur starts a quiet search.
    setReframe(QuickCutPreferences::remembered(*m_preferences));
    m_toasts->dismiss();
}

void QuickCutModel::preparePreview()
{
    const std::optional<MediaClip> found = clip();
    // The preview is configured only for a reframable clip with a known size and a player; in
    // every other case it is detached.
    if (canReframe() && found && found->naturalSize && m_player) {
        preview()->configure(m_player, *found->naturalSize, reframe());
        // This search ignores m_didLookForFace. findFace itself does nothing while a search is
        // running.
        if (reframe().canvas != CanvasShape::original && reframe().style != Reframe::Style::blur)
            findFace(false);
        return;
    }
    preview()->detach();
}

void QuickCutModel::setIn()
{
    if (!m_player)
        return;
    // Keeps in at least 0.1 s before out and never below 0. Example: time 12 with out 10 gives
    // 9.9, and any out under 0.1 gives 0.
    setInPoint(std::max(std::min(m_player->currentTime(), outPoint() - shortestSelection), 0.0));
}

void QuickCutModel::setOut()
{
    if (!m_player)
        return;
    // Keeps out at least 0.1 s after in. Example: time 3 with in 5 gives 5.1.
    setOutPoint(std::max(m_player->currentTime(), inPoint() + shortestSelection));
}

void QuickCutModel::playSelection()
{
    if (!m_player)
        return;
    // The bounds are set before seeking, so playback restarts and stops at the current selection.
    m_player->restartAt = inPoint();
    m_player->stopAt = outPoint();
    m_player->seek(inPoint());
    m_player->player()->play();
}

void QuickCutModel::togglePlay()
{
    if (!m_player)
        return;
    if (m_player->isPlaying())
        m_player->player()->pause();
    else
        m_player->play();
}
