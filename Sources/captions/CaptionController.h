#pragma once

#include "captions/CaptionActivity.h"
#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionLanguage.h"
#include "core/captions/CaptionRender.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/CensorList.h"
#include "core/captions/CensorSpan.h"
#include "core/captions/Transcript.h"
#include "core/captions/TranscriptEditing.h"
#include "core/captions/TranscriptStore.h"
#include "core/captions/TranscriptionPlan.h"
#include "core/reframe/Reframe.h"
#include "speech/Transcriber.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

struct MediaClip;
class Preferences;

// The captions of one library clip at a time: whether they show, their style
// and language, the clip's transcript (kept in its media folder as
// "transcript.json", shared with every other window) and the listening job
// that makes it. Quick Cut owns one for its clip; the editor's word fixing
// makes one for the clip being fixed. Main thread only.
//
// The style, the language and the automatic flag are the user's caption
// preferences: read when made and written on every change, through the one
// Preferences object (none without one).
class CaptionController : public QObject {
    Q_OBJECT
public:
    using Activity = CaptionActivity;

    // One line of the word-fixing editor.
    struct Line {
        TranscriptEditing::WordRange range; // word indices into the transcript
        QString text;                       // the words joined by single spaces
        double start = 0;                   // the first word's start, source seconds
        QStringList doubtful;               // the line's doubtful words, trimmed of punctuation

        // "lower-upper-text": stable while the line's words stay the same.
        QString id() const;
        bool operator==(const Line&) const = default;
    };

    // The word-fixing lines: at most this many words, broken at longer pauses.
    static constexpr qsizetype lineWords = 8;
    static constexpr double linePause = 0.7;

    // The text shown while a listen starts, before the transcriber reports.
    static inline const QString gettingReady = QStringLiteral("Getting ready…");

    explicit CaptionController(Preferences* preferences, QObject* parent = nullptr);
    // With the transcriber's ffmpeg lookup and engines chosen by the caller.
    CaptionController(Preferences* preferences, Transcriber::Options transcriber, QObject* parent = nullptr);
    // Stops a running listen and waits for it (its ffmpeg ends at once, so
    // this is brief).
    ~CaptionController() override;

    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    const CaptionStyle& style() const { return m_style; }
    void setStyle(const CaptionStyle& style);
    // A BCP-47 identifier, such as "en-US".
    const QString& language() const { return m_language; }
    void setLanguage(const QString& language);
    // Listen as soon as a clip without a transcript opens.
    bool automatic() const { return m_automatic; }
    void setAutomatic(bool automatic);
    const std::optional<Transcript>& transcript() const { return m_transcript; }
    const Activity& activity() const { return m_activity; }
    // The languages this computer can listen in, sorted by name.
    const QList<CaptionLanguage>& languages() const { return m_languages; }

    // The loaded clip; none before the first load.
    const std::optional<QUuid>& clipID() const { return m_clipID; }
    // The clip's media folder; empty for a clip without sound.
    const QString& mediaDirectory() const { return m_mediaDirectory; }
    double clipDuration() const { return m_clipDuration; }

    // Shows a clip: stops a running listen, reads the clip's stored
    // transcript (a damaged or newer file counts as none) and turns captions
    // on exactly when there is one. A clip without sound has no transcript.
    void load(const MediaClip& clip, const QString& mediaDirectory);
    // Stops the running listen; it stores and shows nothing and its callers
    // get false. A working activity becomes idle.
    void cancel();
    // Listens to the loaded clip (a clip of up to ten minutes whole, a longer
    // one around the selection from … to, clip seconds), joins the words to
    // the stored transcript, stores and shows it and turns captions on. True
    // on success; false on a failure (shown as the activity), a cancel, or
    // when another clip was loaded meanwhile. One listen at a time: a request
    // for the same stretch while one runs joins it, any other replaces it.
    QFuture<bool> listenNow(double from, double to);
    // The running listen of the loaded clip, joined, when its stretch holds
    // from … to (a quarter second of slack, as covers()); none otherwise.
    std::optional<QFuture<bool>> joinListen(double from, double to);
    // Deletes the stored transcript and turns captions and automatic listening off.
    void remove();
    // Whether the transcript holds the selection (a quarter second of slack).
    bool covers(double from, double to) const;

    // The caption cues of the selection (times from `from`) for a frame of
    // `size` pixels. Pass the output frame's size, as the export uses, not
    // the size drawn on screen: the font size and the line breaks follow the
    // frame, so the preview then shows the saved clip's lines. Empty while
    // captions are off or there is no transcript.
    QList<CaptionCue> cues(double from, double to, const QSizeF& size);
    // The frame a one-clip export draws its captions on: the reframed
    // picture (the source's own size when nothing is reframed). The size to
    // hand cues().
    static QSizeF outputFrame(const std::optional<Reframe>& reframe, const QSizeF& sourceSize);
    // The stretches the preview mutes: swear words, when captions are on and
    // the style censors.
    QList<CensorSpan> silencedSpans() const;
    // The swear words heard in the selection, whatever the switches say.
    int swearWords(double from, double to) const;
    // What an export burns in: none while captions are off or nothing was heard.
    std::optional<CaptionRender> render() const;
    // The user's censor lists as they stand now.
    CensorList censorList() const;

    // The word-fixing lines that reach into from … to.
    QList<Line> lines(double from, double to) const;
    // Takes a line's doubtful words as heard, and stores the transcript.
    void confirm(const Line& line);
    // Replaces a line's words with the typed text (empty drops them), and stores the transcript.
    void replaceLine(const Line& line, const QString& text);

signals:
    void isOnChanged();
    void styleChanged();
    void languageChanged();
    void automaticChanged();
    void transcriptChanged();
    void activityChanged();
    void languagesChanged();

private:
    struct Listen;
    struct MemoKey {
        double from = 0;
        double to = 0;
        CaptionStyle style;
        QSizeF size;
        CensorList list;
        bool operator==(const MemoKey&) const = default;
    };

    void setActivity(const Activity& activity);
    void setTranscript(const std::optional<Transcript>& transcript);
    void storeTranscript();
    void finishListen(const std::shared_ptr<Listen>& listen, QFuture<Transcript> done);
    void readPreferences();

    Preferences* m_preferences;
    std::unique_ptr<Transcriber> m_transcriber;
    TranscriptStore m_store;

    bool m_isOn = false;
    CaptionStyle m_style;
    QString m_language;
    bool m_automatic = false;
    std::optional<Transcript> m_transcript;
    Activity m_activity;
    QList<CaptionLanguage> m_languages;

    std::optional<QUuid> m_clipID;
    QString m_fileURL;
    QString m_mediaDirectory;
    double m_clipDuration = 0;

    std::shared_ptr<Listen> m_listen;
    // Every transcription started, cancelled ones too, until it ends.
    std::optional<std::pair<MemoKey, QList<CaptionCue>>> m_memo;
};
