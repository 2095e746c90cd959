/*
 * Turns timeline clips into captions, hearing missing speech when needed. `needs` finds, per
 * source, the span not yet covered by a stored transcript. A listen run transcribes those spans
 * one after another through `listenTo` and `heard`, merging and saving each result, and reports
 * progress as an `Activity`. Transcripts are cached per source, including their absence.
 * `raiseRevision` bumps a counter that keys the single-entry cue memo used by `cues`. Only one run
 * exists at a time; later requests queue as followers of the current run and start once it ends.
 */
#include "captions/SequenceCaptions.h"

#include "core/AppError.h"
#include "kit/Async.h"

#include "core/captions/CaptionBuilder.h"
#include "captions/CaptionController.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/Censoring.h"
#include "core/captions/TranscriptionPlan.h"
#include "library/ClipLibrary.h"
#include "core/log/DebugLog.h"
#include "kit/CensorSettings.h"
#include "kit/Preferences.h"

#include <QPointer>
#include <QPromise>

// One listening run over the needs of a list of pieces.
struct SequenceCaptions::Run {
    // The spans to hear, in clip order, one per source.
    QList<Need> needs;
    // The need being heard now; it advances past finished and vanished sources.
    qsizetype index = 0;
    QString language;
    QString title; // of the source being heard
    // Resolved once, by `endRun`, with whether every need was heard.
    std::shared_ptr<QPromise<bool>> promise = std::make_shared<QPromise<bool>>();
    // Runs asked for while this one works; each is told whether this one succeeded.
    QList<std::function<void(bool succeeded)>> followers;
};

SequenceCaptions::SequenceCaptions(ClipLibrary* library, Preferences* preferences, QObject* parent)
    : SequenceCaptions(library, preferences, Transcriber::Options{}, parent)
{
}

SequenceCaptions::SequenceCaptions(ClipLibrary* library, Preferences* preferences, Transcriber::Options transcriber,
                                   QObject* parent)
    : QObject(parent), m_library(library), m_preferences(preferences),
      m_transcriber(std::make_unique<Transcriber>(std::move(transcriber)))
{
}

// Cancelling resolves the run's promise and its followers with false before the object goes.
SequenceCaptions::~SequenceCaptions()
{
    // A cancelled listen ends by itself and reports to nothing of ours.
    cancel();
}

void SequenceCaptions::setActivity(const Activity& activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit activityChanged();
}

void SequenceCaptions::raiseRevision()
{
    // Any cached cue list may have used the old transcripts, so it is dropped.
    m_memo.reset();
    ++m_revision;
    emit revisionChanged();
}

QString SequenceCaptions::sourceFolder(const QUuid& sourceID) const
{
    return m_library->store().mediaDirectory(sourceID);
}

CensorList SequenceCaptions::censorList() const
{
    return m_preferences ? CensorSettings::list(*m_preferences) : CensorList();
}

QString SequenceCaptions::language() const
{
    if (m_preferences && m_preferences->contains(Preferences::captionsLanguage))
        return m_preferences->text(Preferences::captionsLanguage);
    return m_transcriber->defaultLanguage();
}

std::optional<Transcript> SequenceCaptions::transcript(const QUuid& sourceID)
{
    // A cached absence (`nullopt`) also counts, so a missing transcript is read from disk only
    // once until `invalidate`.
    const auto kept = m_transcripts.constFind(sourceID);
    if (kept != m_transcripts.cend())
        return *kept;
    std::optional<Transcript> stored;
    // An unreadable store is treated as no transcript, and that absence is cached too.
    try {
        stored = m_store.load(sourceFolder(sourceID));
    } catch (const std::exception&) {
        stored.reset();
    }
    m_transcripts.insert(sourceID, stored);
    return stored;
}

void SequenceCaptions::invalidate(const std::optional<QUuid>& sourceID)
{
    if (sourceID)
        m_transcripts.remove(*sourceID);
    else
        m_transcripts.clear();
    raiseRevision();
}

QList<SequenceCaptions::Need> SequenceCaptions::needs(const QList<TimelineClip>& clips)
{
    QList<Need> result;
    for (const TimelineClip& clip : clips) {
        const std::optional<MediaClip> source = m_library->clip(clip.sourceID);
        // Sources that have left the library or have no audio are skipped.
        if (!source || !source->hasAudio)
            continue;
        const std::optional<Transcript> stored = transcript(clip.sourceID);
        // Nothing is needed when the stored transcript already covers the clip's in-to-out span.
        if (stored && stored->covers(clip.inPoint, clip.outPoint))
            continue;
        // Several clips from one source merge into one need spanning all their planned ranges.
        // Ranges of 8–22 and 38–52 become 8–52.
        const TranscriptionPlan::Range range = TranscriptionPlan::range(source->duration, clip.inPoint, clip.outPoint);
        const auto same = std::find_if(result.begin(), result.end(),
                                       [&clip](const Need& need) { return need.sourceID == clip.sourceID; });
        if (same == result.end()) {
            result.append({clip.sourceID, range.start, range.end});
        } else {
            same->start = std::min(same->start, range.start);
            same->end = std::max(same->end, range.end);
        }
    }
    return result;
}

void SequenceCaptions::listen(const QList<TimelineClip>& clips)
{
    // A request while working is dropped here; `listenNow` would queue it instead.
    if (m_activity.isWorking())
        return;
    listenNow(clips);
}

QFuture<bool> SequenceCaptions::listenNow(const QList<TimelineClip>& clips)
{
    if (m_run) {
        // One run at a time: this one starts when the running one has ended,
        // and then finds little or nothing left to hear.
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        // The follower is called after the running run has cleared `m_run`. Its `listenNow`
        // therefore starts a fresh run, and any later followers queue behind that one. A failed
        // run fails its followers without trying.
        m_run->followers.append([this, clips, promise](bool succeeded) {
            if (!succeeded) {
                promise->addResult(false);
                promise->finish();
                return;
            }
            listenNow(clips).then(this, [promise](bool result) {
                promise->addResult(result);
                promise->finish();
            });
        });
        return promise->future();
    }

    const QList<Need> needs = this->needs(clips);
    // With nothing to hear, success is immediate and the activity stays as it was.
    if (needs.isEmpty())
        return QtFuture::makeReadyFuture(true);
    auto run = std::make_shared<Run>();
    run->needs = needs;
    run->promise->start();
    // `m_run` is set before the first activity change, so progress callbacks and `heard` recognise
    // this run as current.
    m_run = run;
    setActivity(Activity::working(CaptionController::gettingReady));
    run->language = language();
    const QFuture<bool> result = run->promise->future();
    listenTo(run);
    return result;
}

void SequenceCaptions::listenTo(const std::shared_ptr<Run>& run)
{
    // Skips needs whose source was removed from the library while earlier ones were heard.
    while (run->index < run->needs.size() && !m_library->clip(run->needs[run->index].sourceID))
        ++run->index;
    // Past the last need, the run ends as a success.
    if (run->index >= run->needs.size()) {
        setActivity(Activity::idle());
        endRun(run, true);
        return;
    }
    const Need need = run->needs[run->index];
    const MediaClip source = *m_library->clip(need.sourceID);
    const qsizetype count = run->needs.size();
    const qsizetype number = run->index + 1;
    const QString label = count == 1 ? QStringLiteral("Listening…")
                                     : QStringLiteral("Listening to clip %1 of %2…").arg(number).arg(count);
    run->title = source.title;
    // The label replaces only a working activity.
    if (m_activity.isWorking())
        setActivity(Activity::working(label));

    const QPointer<SequenceCaptions> self(this);
    const std::weak_ptr<Run> weak = run;
    QFuture<Transcript> transcription = m_transcriber->transcribe(
        source.filePath(), need.start, need.end, run->language,
        [self, weak, label, number, count](const QString&, std::optional<double> fraction) {
            const std::shared_ptr<Run> current = weak.lock();
            if (!self || !current || self->m_run != current || !self->m_activity.isWorking())
                return;
            // The engine's fraction of this source, as a share of the whole run.
            const std::optional<double> overall
                = fraction ? std::optional<double>((*fraction + double(number - 1)) / double(count)) : std::nullopt;
            self->setActivity(Activity::working(label, overall));
        });
    // Only a weak reference is kept. A cancelled run is released, so `heard` receives null and
    // returns.
    Async::whenDone(transcription, this, [this, weak](QFuture<Transcript> done) { heard(weak.lock(), done); });
}

void SequenceCaptions::heard(const std::shared_ptr<Run>& run, QFuture<Transcript> done)
{
    // A cancelled run has answered its callers already and stores nothing.
    if (!run || run != m_run)
        return;
    const Need need = run->needs[run->index];
    try {
        const Transcript heardNow = done.result();
        const QString folder = sourceFolder(need.sourceID);
        // New words merge with what was already known for the source, so ranges heard earlier are
        // kept.
        const Transcript merged = m_store.joiningHeard(heardNow, folder, m_transcripts.value(need.sourceID));
        // A failed save is only logged; the merged transcript still goes into the cache below.
        try {
            m_store.save(merged, folder);
        } catch (const std::exception& error) {
            // Kept in memory for as long as this object lives.
            debugLog(QStringLiteral("captions: transcript not stored: %1").arg(QString::fromUtf8(error.what())));
        }
        m_transcripts.insert(need.sourceID, merged);
        // The revision is raised so cues rebuild with the new words.
        raiseRevision();
    } catch (const CancelledError&) {
        setActivity(Activity::idle());
        endRun(run, false);
        return;
    } catch (const AppError& error) {
        setActivity(Activity::failed(QStringLiteral("“%1”: %2").arg(run->title, error.errorDescription())));
        endRun(run, false);
        return;
    } catch (const std::exception& error) {
        setActivity(Activity::failed(QStringLiteral("“%1”: %2").arg(run->title, QString::fromUtf8(error.what()))));
        endRun(run, false);
        return;
    }
    // Continues with the next need only after the current one succeeded.
    ++run->index;
    listenTo(run);
}

void SequenceCaptions::endRun(const std::shared_ptr<Run>& run, bool succeeded)
{
    // Clears `m_run` only when it is this run; `cancel` has already cleared it.
    if (m_run == run)
        m_run.reset();
    run->promise->addResult(succeeded);
    run->promise->finish();
    // Followers are taken out before calling, so each is called once, even if one starts or ends
    // runs.
    const QList<std::function<void(bool)>> followers = std::exchange(run->followers, {});
    for (const std::function<void(bool)>& follower : followers)
        follower(succeeded);
}

void SequenceCaptions::cancel()
{
    // `m_run` is emptied first, so the transcriber's late completion finds no current run and
    // stores nothing.
    if (const std::shared_ptr<Run> run = std::exchange(m_run, nullptr)) {
        m_transcriber->cancel();
        endRun(run, false);
    }
    if (m_activity.isWorking())
        setActivity(Activity::idle());
}

// One segment per clip, in order, with empty words where a source has no transcript.
QList<CaptionSegment> SequenceCaptions::segments(const QList<TimelineClip>& clips)
{
    QList<CaptionSegment> result;
    for (const TimelineClip& clip : clips) {
        const std::optional<Transcript> stored = transcript(clip.sourceID);
        result.append({stored ? stored->words : QList<TranscriptWord>(), clip.inPoint, clip.outPoint});
    }
    return result;
}

SequenceExportRequest SequenceCaptions::attachingWords(SequenceExportRequest request)
{
    for (SequenceExportPiece& piece : request.pieces) {
        const std::optional<Transcript> stored = transcript(piece.sourceID);
        // Each piece gets its source's full word list, or an empty one.
        piece.words = stored ? stored->words : QList<TranscriptWord>();
    }
    return request;
}

QList<CaptionCue> SequenceCaptions::cues(const QList<TimelineClip>& clips, const CaptionStyle& style, const QSizeF& size)
{
    // Only the last result is kept. It is reused while clips, style, size, revision and censor
    // list are all unchanged, and any difference rebuilds it.
    MemoKey key{clips, style, size, m_revision, censorList()};
    if (m_memo && m_memo->first == key)
        return m_memo->second;
    const CaptionMetrics metrics(style, size.width(), size.height());
    QList<CaptionCue> cues = CaptionBuilder::cues(segments(clips), metrics, style.censorRule(key.list));
    m_memo.emplace(std::move(key), cues);
    return cues;
}

int SequenceCaptions::swearWords(const QList<TimelineClip>& clips)
{
    const CensorList list = censorList();
    int count = 0;
    // Counts censored words within each clip's in-to-out span, summed over all clips.
    for (const CaptionSegment& segment : segments(clips))
        count += Censoring::count(segment.words, segment.inPoint, segment.outPoint, list);
    return count;
}
