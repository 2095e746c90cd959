/*
 * Keeps one clip's transcript, caption switches and a single running transcription job, and turns
 * them into cues, mute spans and editable lines. load points it at a clip and reads the stored
 * transcript. listenNow starts the transcriber, and finishListen merges the result, saves it
 * beside the clip and turns captions on; every caller waiting on a job gets its outcome through a
 * shared Listen record. Each setter emits only on a real change, and the preference-backed ones
 * also write to Preferences. Cues are memoised for the last request, and that memo is dropped
 * whenever the transcript is set.
 */
#include "captions/CaptionController.h"

#include "core/AppError.h"
#include "kit/Async.h"

#include "core/captions/CaptionBuilder.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/Censoring.h"
#include "core/captions/TranscriptionError.h"
#include "library/MediaClip.h"
#include "core/log/DebugLog.h"
#include "core/reframe/LayoutPlan.h"
#include "kit/CensorSettings.h"
#include "kit/Preferences.h"

#include <QJsonDocument>
#include <QPointer>

// One running listen and everyone waiting for its outcome.
struct CaptionController::Listen {
    QUuid clipID;
    QString mediaDirectory;
    TranscriptionPlan::Range range;
    QString language;
    // One promise per caller: each join adds one, and resolve answers and clears them all, so a
    // second resolve does nothing.
    QList<std::shared_ptr<QPromise<bool>>> waiters;

    QFuture<bool> join()
    {
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        waiters.append(promise);
        return promise->future();
    }

    void resolve(bool succeeded)
    {
        for (const std::shared_ptr<QPromise<bool>>& promise : std::as_const(waiters)) {
            promise->addResult(succeeded);
            promise->finish();
        }
        waiters.clear();
    }
};

QString CaptionController::Line::id() const
{
    // For example, lower 4, upper 9 and text "hello there" give "4-9-hello there".
    return QStringLiteral("%1-%2-%3").arg(range.lower).arg(range.upper).arg(text);
}

CaptionController::CaptionController(Preferences* preferences, QObject* parent)
    : CaptionController(preferences, Transcriber::Options{}, parent)
{
}

CaptionController::CaptionController(Preferences* preferences, Transcriber::Options transcriber, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_transcriber(std::make_unique<Transcriber>(std::move(transcriber)))
{
    readPreferences();
}

CaptionController::~CaptionController()
{
    // A cancelled listen ends by itself: its ffmpeg at once, its engine at
    // the next check. It reports through nothing of ours once we are gone.
    cancel();
}

void CaptionController::readPreferences()
{
    bool languageStored = false;
    if (m_preferences) {
        const QByteArray data = m_preferences->value(Preferences::captionsStyle).toByteArray();
        const QJsonDocument document = QJsonDocument::fromJson(data);
        // A missing, unreadable or non-object value keeps the default style; a parse that throws
        // resets to it.
        if (document.isObject()) {
            try {
                m_style = CaptionStyle::fromJson(document.object());
            } catch (const std::exception&) {
                m_style = CaptionStyle();
            }
        }
        languageStored = m_preferences->contains(Preferences::captionsLanguage);
        m_automatic = m_preferences->flag(Preferences::captionsAutomatic);
    }
    // With no Preferences, or no stored language, this first takes the locale's language and then
    // the transcriber's default through setLanguage, which also saves it when Preferences exist.
    m_language = languageStored ? m_preferences->text(Preferences::captionsLanguage) : Transcriber::localeLanguage();

    m_languages = m_transcriber->supportedLanguages();
    if (!languageStored)
        setLanguage(m_transcriber->defaultLanguage());
}

void CaptionController::setOn(bool on)
{
    if (m_isOn == on)
        return;
    m_isOn = on;
    emit isOnChanged();
}

void CaptionController::setStyle(const CaptionStyle& style)
{
    if (m_style == style)
        return;
    m_style = style;
    emit styleChanged();
    if (m_preferences) {
        m_preferences->setValue(Preferences::captionsStyle,
                                QString::fromUtf8(QJsonDocument(m_style.toJson()).toJson(QJsonDocument::Compact)));
    }
}

void CaptionController::setLanguage(const QString& language)
{
    if (m_language == language)
        return;
    m_language = language;
    emit languageChanged();
    if (m_preferences)
        m_preferences->setValue(Preferences::captionsLanguage, m_language);
}

void CaptionController::setAutomatic(bool automatic)
{
    if (m_automatic == automatic)
        return;
    m_automatic = automatic;
    emit automaticChanged();
    if (m_preferences)
        m_preferences->setValue(Preferences::captionsAutomatic, m_automatic);
}

void CaptionController::setActivity(const Activity& activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit activityChanged();
}

void CaptionController::setTranscript(const std::optional<Transcript>& transcript)
{
    // The memo is dropped even when the transcript is unchanged, because its key doesn't include
    // the transcript; keeping it across a real change would return stale cues.
    m_memo.reset();
    if (m_transcript == transcript)
        return;
    m_transcript = transcript;
    emit transcriptChanged();
}

void CaptionController::storeTranscript()
{
    // A clip without sound has no media folder, so nothing is saved for it.
    if (m_mediaDirectory.isEmpty() || !m_transcript)
        return;
    try {
        m_store.save(*m_transcript, m_mediaDirectory);
    } catch (const std::exception& error) {
        // The transcript in memory stays; the next change tries again.
        debugLog(QStringLiteral("captions: transcript not stored: %1").arg(QString::fromUtf8(error.what())));
    }
}

void CaptionController::load(const MediaClip& clip, const QString& mediaDirectory)
{
    // Cancels first, so a listen of the previous clip resolves false and finishListen ignores its
    // late result.
    cancel();
    m_clipID = clip.id;
    m_fileURL = clip.filePath();
    m_clipDuration = clip.duration;
    std::optional<Transcript> transcript;
    if (clip.hasAudio) {
        m_mediaDirectory = mediaDirectory;
        try {
            transcript = m_store.load(m_mediaDirectory);
        } catch (const std::exception&) {
            transcript.reset();
        }
    } else {
        m_mediaDirectory.clear();
    }
    setTranscript(transcript);
    setOn(transcript.has_value());
    setActivity(Activity::idle());
}

void CaptionController::cancel()
{
    // m_listen is cleared before the waiters are resolved, so finishListen and the progress
    // callback treat this listen as replaced when it ends.
    if (const std::shared_ptr<Listen> listen = std::exchange(m_listen, nullptr)) {
        m_transcriber->cancel();
        listen->resolve(false);
    }
    if (m_activity.isWorking())
        setActivity(Activity::idle());
}

QFuture<bool> CaptionController::listenNow(double from, double to)
{
    // Reports the failure as the activity and answers false at once, without starting anything.
    if (!m_clipID || m_fileURL.isEmpty() || m_mediaDirectory.isEmpty()) {
        setActivity(Activity::failed(TranscriptionError::noAudio().errorDescription()));
        return QtFuture::makeReadyFuture(false);
    }
    const TranscriptionPlan::Range range = TranscriptionPlan::range(m_clipDuration, from, to);
    // The same clamped range in the same language joins the running job instead of restarting it.
    if (m_listen && m_listen->range == range && m_listen->language == m_language)
        return m_listen->join();
    cancel();

    auto listen = std::make_shared<Listen>();
    listen->clipID = *m_clipID;
    listen->mediaDirectory = m_mediaDirectory;
    listen->range = range;
    listen->language = m_language;
    m_listen = listen;
    setActivity(Activity::working(gettingReady));
    const QFuture<bool> result = listen->join();

    // The progress callback holds only a guarded pointer and a weak reference, so it drops reports
    // that arrive after the controller is gone or after the listen is replaced or cancelled.
    const QPointer<CaptionController> self(this);
    const std::weak_ptr<Listen> weak = listen;
    QFuture<Transcript> transcription = m_transcriber->transcribe(
        m_fileURL, range.start, range.end, m_language,
        [self, weak](const QString& text, std::optional<double> fraction) {
            const std::shared_ptr<Listen> current = weak.lock();
            if (!self || !current || self->m_listen != current || self->m_clipID != current->clipID
                || !self->m_activity.isWorking())
                return;
            self->setActivity(Activity::working(text, fraction));
        });
    // finishListen gets a null pointer once the Listen has been released, and treats that as
    // replaced.
    Async::whenDone(transcription, this, [this, weak](QFuture<Transcript> done) { finishListen(weak.lock(), done); });
    return result;
}

std::optional<QFuture<bool>> CaptionController::joinListen(double from, double to)
{
    constexpr double slack = 0.25;
    if (!m_listen || m_clipID != m_listen->clipID || m_listen->language != m_language)
        return std::nullopt;
    // For example, a running range of 10 to 70 seconds is joined for 9.8 to 70.2, but not for 9.7
    // to 70.
    if (from < m_listen->range.start - slack || to > m_listen->range.end + slack)
        return std::nullopt;
    return m_listen->join();
}

void CaptionController::finishListen(const std::shared_ptr<Listen>& listen, QFuture<Transcript> done)
{
    // A listen that was cancelled or replaced has answered its callers already.
    if (!listen || listen != m_listen)
        return;
    m_listen.reset();
    // The result belongs to a clip that is no longer loaded, so it is neither merged nor stored.
    if (m_clipID != listen->clipID) {
        listen->resolve(false);
        return;
    }
    try {
        // result() rethrows the job's exception, which the catches below sort into a cancel, a
        // described failure or a plain one. The merge uses the media folder captured at start, and
        // storeTranscript must follow setTranscript because it saves m_transcript.
        setTranscript(m_store.joiningHeard(done.result(), listen->mediaDirectory, m_transcript));
        storeTranscript();
        setOn(true);
        setActivity(Activity::idle());
        setAutomatic(true);
        listen->resolve(true);
    } catch (const CancelledError&) {
        setActivity(Activity::idle());
        listen->resolve(false);
    } catch (const AppError& error) {
        setActivity(Activity::failed(error.errorDescription()));
        listen->resolve(false);
    } catch (const std::exception& error) {
        setActivity(Activity::failed(QString::fromUtf8(error.what())));
        listen->resolve(false);
    }
}

void CaptionController::remove()
{
    cancel();
    // The stored file is deleted only when there is a media folder; the transcript in memory is
    // cleared either way.
    if (!m_mediaDirectory.isEmpty())
        m_store.remove(m_mediaDirectory);
    setTranscript(std::nullopt);
    setOn(false);
    setAutomatic(false);
}

bool CaptionController::covers(double from, double to) const
{
    return m_transcript && m_transcript->covers(from, to);
}

CensorList CaptionController::censorList() const
{
    if (!m_preferences)
        return CensorList();
    return CensorSettings::list(*m_preferences);
}

QList<CaptionCue> CaptionController::cues(double from, double to, const QSizeF& size)
{
    if (!m_isOn || !m_transcript)
        return {};
    // The censor list is read from Preferences on every call and is part of the key, so editing
    // the list yields new cues even for the same range, style and size.
    MemoKey key{from, to, m_style, size, censorList()};
    if (m_memo && m_memo->first == key)
        return m_memo->second;
    const CaptionMetrics metrics(m_style, size.width(), size.height());
    QList<CaptionCue> cues = CaptionBuilder::cues(m_transcript->words, from, to, 0, metrics, m_style.censorRule(key.list));
    m_memo.emplace(std::move(key), cues);
    return cues;
}

QSizeF CaptionController::outputFrame(const std::optional<Reframe>& reframe, const QSizeF& sourceSize)
{
    // The source dimensions are rounded to whole pixels before the layout plan sizes the frame;
    // with no reframe, a default Reframe is used.
    const LayoutPlan plan = LayoutPlan::make(reframe.value_or(Reframe()), qRound(sourceSize.width()), qRound(sourceSize.height()));
    return QSizeF(plan.outputWidth, plan.outputHeight);
}

QList<CensorSpan> CaptionController::silencedSpans() const
{
    if (!m_isOn || !m_style.censorsSwearing || !m_transcript)
        return {};
    return Censoring::spans(m_transcript->words, censorList());
}

int CaptionController::swearWords(double from, double to) const
{
    if (!m_transcript)
        return 0;
    return Censoring::count(m_transcript->words, from, to, censorList());
}

std::optional<CaptionRender> CaptionController::render() const
{
    if (!m_isOn || !m_transcript || m_transcript->words.isEmpty())
        return std::nullopt;
    return CaptionRender{m_transcript->words, m_style};
}

QList<CaptionController::Line> CaptionController::lines(double from, double to) const
{
    QList<Line> result;
    if (!m_transcript)
        return result;
    const QList<TranscriptWord>& words = m_transcript->words;
    for (const TranscriptEditing::WordRange range : TranscriptEditing::lines(words, lineWords, linePause)) {
        // Skips lines wholly outside the range: with from at 5, a line ending at 4.9 is skipped
        // and one ending at 5.0 is kept.
        if (range.count() <= 0 || words[range.upper - 1].end < from || words[range.lower].start > to)
            continue;
        QStringList texts;
        for (qsizetype i = range.lower; i < range.upper; ++i)
            texts.append(words[i].text);
        result.append({range, texts.join(QLatin1Char(' ')), words[range.lower].start,
                       TranscriptEditing::doubtful(words, range)});
    }
    return result;
}

void CaptionController::confirm(const Line& line)
{
    // A line without doubtful words has nothing to confirm, so nothing is written.
    if (!m_transcript || line.doubtful.isEmpty())
        return;
    Transcript edited = *m_transcript;
    edited.words = TranscriptEditing::confirming(edited.words, line.range);
    setTranscript(edited);
    storeTranscript();
}

void CaptionController::replaceLine(const Line& line, const QString& text)
{
    // Unchanged text returns early, so committing a line without edits neither rewrites the
    // transcript nor saves the file.
    if (!m_transcript || text == line.text)
        return;
    Transcript edited = *m_transcript;
    edited.words = TranscriptEditing::replacing(edited.words, line.range, text);
    setTranscript(edited);
    storeTranscript();
}
