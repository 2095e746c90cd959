#pragma once

#include "captions/CaptionActivity.h"
#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionSegment.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/CensorList.h"
#include "core/captions/Transcript.h"
#include "core/captions/TranscriptStore.h"
#include "core/export/ExportRequest.h"
#include "core/sequence/TimelineClip.h"
#include "speech/Transcriber.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class ClipLibrary;
class Preferences;

// The captions of the editor's sequence. Transcripts belong to the library
// clips the pieces are cut from, in their media folders, so Quick Cut's
// transcripts serve the sequence and the other way round. This finds the
// sources still to be heard, listens to them one after another with one
// progress for the whole run, keeps every transcript it has read, and builds
// the sequence's cues, caption segments and export words from them.
// Main thread only.
class SequenceCaptions : public QObject {
    Q_OBJECT
public:
    using Activity = CaptionActivity;

    // A stretch of a source (its own seconds) still to be listened to.
    struct Need {
        QUuid sourceID;
        double start = 0;
        double end = 0;
        bool operator==(const Need&) const = default;
    };

    SequenceCaptions(ClipLibrary* library, Preferences* preferences, QObject* parent = nullptr);
    // With the transcriber's ffmpeg lookup and engines chosen by the caller.
    SequenceCaptions(ClipLibrary* library, Preferences* preferences, Transcriber::Options transcriber,
                     QObject* parent = nullptr);
    // Stops a running listen and waits for it (its ffmpeg ends at once, so
    // this is brief).
    ~SequenceCaptions() override;

    const Activity& activity() const { return m_activity; }
    // Raised each time the stored transcripts change (a source heard, the cache dropped).
    int revision() const { return m_revision; }

    // The sources the pieces need heard, each once, in the order first met:
    // a source of up to ten minutes whole, a longer one around its pieces.
    // Sources that are gone from the library, have no sound, or whose
    // transcript already holds the piece are skipped.
    QList<Need> needs(const QList<TimelineClip>& clips);
    // Starts listening to the pieces' needs, unless a listen is working already.
    void listen(const QList<TimelineClip>& clips);
    // Listens to every need in turn, storing each transcript as it is heard.
    // True when nothing was needed or all were heard; false after a failure
    // (shown as the activity; the sources heard before it stay stored) or a
    // cancel. Called while another run works, it follows that run.
    QFuture<bool> listenNow(const QList<TimelineClip>& clips);
    // Stops the running listen: nothing more is stored, its callers get
    // false, a working activity becomes idle.
    void cancel();

    // The cues of the pieces played one after another (the first piece's in
    // point is time 0) for a frame of `size` pixels: the output frame, as the
    // export uses, so the preview breaks lines as the saved video does.
    QList<CaptionCue> cues(const QList<TimelineClip>& clips, const CaptionStyle& style, const QSizeF& size);
    // One segment per piece: its source's words (none without a transcript) and its in and out points.
    QList<CaptionSegment> segments(const QList<TimelineClip>& clips);
    // The export with each piece's words replaced by its source's stored
    // words (none without a transcript).
    SequenceExportRequest attachingWords(SequenceExportRequest request);
    // The swear words heard inside the pieces.
    int swearWords(const QList<TimelineClip>& clips);
    // A source's stored transcript, read once and then kept (knowing there is none, too).
    std::optional<Transcript> transcript(const QUuid& sourceID);
    // Forgets a source's kept transcript, or every one without an id, so the
    // next use reads the file again (after word fixing, or Quick Cut listening).
    void invalidate(const std::optional<QUuid>& sourceID = std::nullopt);
    // The user's censor lists as they stand now.
    CensorList censorList() const;

signals:
    void activityChanged();
    void revisionChanged();

private:
    struct Run;
    struct MemoKey {
        QList<TimelineClip> clips;
        CaptionStyle style;
        QSizeF size;
        int revision = 0;
        CensorList list;
        bool operator==(const MemoKey&) const = default;
    };

    void setActivity(const Activity& activity);
    void raiseRevision();
    void listenTo(const std::shared_ptr<Run>& run);
    void heard(const std::shared_ptr<Run>& run, QFuture<Transcript> done);
    void endRun(const std::shared_ptr<Run>& run, bool succeeded);
    QString sourceFolder(const QUuid& sourceID) const;
    QString language() const;

    ClipLibrary* m_library;
    Preferences* m_preferences;
    std::unique_ptr<Transcriber> m_transcriber;
    TranscriptStore m_store;

    Activity m_activity;
    int m_revision = 0;
    QHash<QUuid, std::optional<Transcript>> m_transcripts;
    std::shared_ptr<Run> m_run;
    std::optional<std::pair<MemoKey, QList<CaptionCue>>> m_memo;
};
