/*
 * Holds the picker's link, the details read for it and the chosen section, and drives the preview.
 * Each read runs on one shared engine and carries a ticket number, so only the newest read's
 * answer reaches apply. Apply sets the replay moments, the preset section and the playhead, then
 * picks a preview: the stream in the player when its URL parses with a scheme, else storyboard
 * frames. clearVideo drops what belonged to the previous video before each read, and shutdown
 * raises the tickets and stops reads, downloads and the player so no late answer is applied.
 */
#include "picker/SectionPickerModel.h"

#include "core/common/WebLink.h"
#include "downloads/DownloadEngine.h"
#include "core/downloads/LinkTime.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "core/picker/FailureMessage.h"
#include "picker/StoryboardLoader.h"
#include "kit/ToastCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

SectionPickerModel::SectionPickerModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    // The model parents the player, the toast centre and the details engine, so they go with it.
    m_player = new PlayerController(m_services.playerOptions, this);
    m_toasts = new ToastCenter(this);
    m_infoEngine = makeEngine();
    // With a preview stream the playhead follows playback.
    connect(m_player, &PlayerController::currentTimeChanged, this, [this](double seconds) {
        // usesStream needs Phase::ready, so player time reported while a read is loading or has
        // failed leaves the playhead alone.
        if (usesStream())
            setPlayhead(seconds);
    });
}

SectionPickerModel::~SectionPickerModel()
{
    shutdown();
}

DownloadEngine* SectionPickerModel::makeEngine()
{
    return m_services.makeEngine ? m_services.makeEngine(this) : new DownloadEngine(this);
}

// MARK: properties

void SectionPickerModel::setUrlText(const QString& text)
{
    // The equality guards in these setters emit only on a real change, so views that write back
    // what they were told do not loop.
    if (text == m_urlText)
        return;
    m_urlText = text;
    emit urlTextChanged();
}

void SectionPickerModel::setFormat(OutputFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    emit formatChanged();
}

void SectionPickerModel::setPhase(Phase phase, const QString& failure)
{
    if (phase == m_phase && failure == m_failure)
        return;
    m_phase = phase;
    m_failure = failure;
    emit phaseChanged();
}

void SectionPickerModel::setReplayMoments(const QList<ReplayMoment>& moments)
{
    if (moments == m_replayMoments)
        return;
    m_replayMoments = moments;
    emit replayMomentsChanged();
}

double SectionPickerModel::duration() const
{
    return m_details ? m_details->duration.value_or(0) : 0;
}

bool SectionPickerModel::usesStream() const
{
    // Only checks that a preview URL is present; whether it parses is decided in apply.
    return m_phase == Phase::ready && m_details && m_details->previewURL;
}

bool SectionPickerModel::canDownload() const
{
    return m_phase == Phase::ready && SectionSelection::canDownload(m_inPoint, m_outPoint);
}

// MARK: opening and reading

void SectionPickerModel::open(const std::optional<QString>& link, std::optional<OutputFormat> format,
                              bool addToSequence)
{
    // Set before the early returns below, so reopening on the link already shown still changes
    // where finished jobs go.
    if (addToSequence != m_addToSequence) {
        m_addToSequence = addToSequence;
        emit addToSequenceChanged();
    }
    if (format)
        setFormat(*format);

    const QString trimmed = link ? link->trimmed() : QString();
    if (!trimmed.isEmpty()) {
        // The video on show stays, with its selection and jobs.
        if (trimmed == m_loadedLink && m_phase == Phase::ready)
            return;
        setUrlText(trimmed);
        load();
        return;
    }
    // The clipboard is offered only to a fresh picker, still entering a link with an empty field;
    // it only fills the field, and nothing is read until load.
    if (m_phase != Phase::enterLink || !m_urlText.isEmpty())
        return;
    QString clipboard;
    // An injected reader wins; QGuiApplication::clipboard can return null, which leaves the text
    // empty.
    if (m_services.clipboardText)
        clipboard = m_services.clipboardText();
    else if (QClipboard* board = QGuiApplication::clipboard())
        clipboard = board->text();
    clipboard = clipboard.trimmed();
    if (looksLikeWebLink(clipboard))
        setUrlText(clipboard);
}

void SectionPickerModel::clearVideo()
{
    m_stripFuture.cancel();
    // A strip build already running answers with an old ticket and is dropped.
    ++m_stripTicket;
    // Without details the player's time no longer moves the playhead, which
    // keeps its place until the next details arrive.
    const bool hadDetails = m_details.has_value();
    m_details.reset();
    m_player->load(std::nullopt, 0);
    if (hadDetails)
        emit detailsChanged();
    if (m_storyboard) {
        // Requests still running against it finish and are ignored.
        m_storyboard->deleteLater();
        m_storyboard = nullptr;
    }
    setPreviewFrame(QImage());
    setZoomWindow(std::nullopt);
    setFilmstrip({});
}

void SectionPickerModel::load()
{
    const QString text = m_urlText.trimmed();
    if (text.isEmpty())
        return;
    // The ticket goes up before the cancel, so the cancelled read's continuation sees a stale
    // ticket and returns.
    ++m_loadTicket;
    m_infoEngine->cancel();
    clearVideo();
    setPhase(Phase::loading);

    const quint64 ticket = m_loadTicket;
    QPointer<SectionPickerModel> self(this);
    m_infoEngine->fetchDetails(text).then(this, [self, ticket, text](QFuture<VideoDetails> done) {
        if (!self || ticket != self->m_loadTicket)
            return; // a newer read (or shutdown) took over
        // A cancelled read is dropped silently; any other error, from the engine or the standard
        // library, puts the picker in the failed phase.
        try {
            self->apply(done.result(), text);
        } catch (const CancelledError&) {
        } catch (const AppError& error) {
            self->readFailed(text, error.errorDescription());
        } catch (const std::exception& error) {
            self->readFailed(text, QString::fromUtf8(error.what()));
        }
    });
}

void SectionPickerModel::readFailed(const QString& link, const QString& description)
{
    // The downloader's whole text for the log; the user reads one sentence.
    debugLog(QStringLiteral("picker: the link could not be read: ") + description);
    setPhase(Phase::failed, readFailureMessage(link, description));
}

void SectionPickerModel::apply(const VideoDetails& details, const QString& link)
{
    m_details = details;
    m_loadedLink = link;
    const double d = details.duration.value_or(0);
    setReplayMoments(ReplayAnalysis::moments(details.replayHeat, d, 5));

    // The preset section comes from the length and LinkTime::startSeconds of the link.
    const SectionSelection::Range preset = SectionSelection::preset(d, LinkTime::startSeconds(link));
    setInPoint(preset.lower);
    setOutPoint(preset.upper);
    setPlayhead(m_inPoint);
    emit detailsChanged();

    // StrictMode parsing and the scheme check send a URL that does not parse, or one without a
    // scheme, to the storyboard branch instead.
    const QUrl stream = details.previewURL ? QUrl(*details.previewURL, QUrl::StrictMode) : QUrl();
    if (stream.isValid() && !stream.scheme().isEmpty()) {
        m_player->load(PlaybackSource::file(stream), d);
        // Playback stops at the out point and restarts from the in point, matching the selection
        // just set.
        m_player->stopAt = m_outPoint;
        m_player->restartAt = m_inPoint;
        m_player->seek(m_inPoint);
    } else if (details.storyboard) {
        m_storyboard = m_services.makeStoryboard ? m_services.makeStoryboard(*details.storyboard, this)
                                                 : new StoryboardLoader(*details.storyboard, this);
        requestFrame(m_inPoint);
        reloadStrip();
    }
    // Ready only once the preview is chosen, so whoever follows the phase
    // finds the stream or the storyboard in place.
    setPhase(Phase::ready);
    debugLog(QStringLiteral("picker: details applied for ") + link);
}

void SectionPickerModel::shutdown()
{
    // The flag keeps later job endings from showing toasts, opening windows or starting the next
    // job.
    m_isShutDown = true;
    ++m_loadTicket;
    ++m_stripTicket;
    m_stripFuture.cancel();
    m_infoEngine->cancel();

    // The active job is marked so its continuations end it silently; while adopting, the engine is
    // left running so its folder stays until the move ends.
    if (m_active) {
        m_active->cancelled = true;
        // A file on its way into the library finishes its move first.
        if (!m_active->adopting && m_active->engine)
            m_active->engine->cancel();
    }
    const qsizetype before = m_jobs.size();
    // Waiting and downloading jobs leave the list now, the active one included; its continuation
    // later finds it gone and only tears its engine down.
    m_jobs.removeIf([](const SectionJob& job) { return job.isPending(); });
    if (m_jobs.size() != before)
        emit jobsChanged();
    m_player->invalidate();
}
