#pragma once

#include "core/AppError.h"
#include "core/downloads/OutputFormat.h"
#include "core/downloads/ReplayAnalysis.h"
#include "core/downloads/VideoDetails.h"
#include "library/MediaClip.h"
#include "library/MediaPlayer.h"
#include "core/picker/SectionJob.h"
#include "core/picker/SectionSelection.h"
#include "picker/StoryboardLoader.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ClipLibrary;
class DownloadEngine;
class PlayerController;
class TimelineModel;
class ToastCenter;
struct DownloadState;

// The state and rules of the "New Clip from Link" window: the link and its
// details (read by the downloader, the newest read winning), the section the
// user chooses with its preview frame and filmstrip, and the queue of section
// downloads that run one at a time into the library.
//
// It reaches the application through the services it is given and asks for
// windows through signals (quickCutRequested, editorRequested,
// closeRequested) that its owner connects. Every property has a change
// signal; views read the getters and call the operations. Main thread only.
class SectionPickerModel : public QObject {
    Q_OBJECT
public:
    enum class Phase { failed, enterLink, loading, ready };

    struct Services {
        ClipLibrary* library = nullptr;
        // The clip editor's sequence, for finished jobs when addToSequence.
        TimelineModel* timeline = nullptr;
        // Makes the engine of the details reads and one for each job; a plain
        // engine when empty.
        std::function<DownloadEngine*(QObject* parent)> makeEngine;
        // Makes the frame source of a video's storyboard; one that fetches
        // over the network when empty.
        std::function<StoryboardLoader*(const Storyboard& storyboard, QObject* parent)> makeStoryboard;
        // The clipboard's plain text; the application's clipboard when empty.
        std::function<QString()> clipboardText;
        MediaPlayer::Options playerOptions;
    };

    explicit SectionPickerModel(Services services, QObject* parent = nullptr);
    // Shuts down: no process, download or read outlives the model.
    ~SectionPickerModel() override;

    // MARK: link and details

    const QString& urlText() const { return m_urlText; }
    void setUrlText(const QString& text);
    OutputFormat format() const { return m_format; }
    void setFormat(OutputFormat format);
    Phase phase() const { return m_phase; }
    // The one-line message of a failed read; empty in the other phases.
    const QString& failure() const { return m_failure; }
    const std::optional<VideoDetails>& details() const { return m_details; }
    // The link whose details were applied last.
    const QString& loadedLink() const { return m_loadedLink; }
    // At most five, highest score first.
    const QList<ReplayMoment>& replayMoments() const { return m_replayMoments; }
    bool addToSequence() const { return m_addToSequence; }

    // The video's length, 0 when unknown or nothing is loaded.
    double duration() const;
    // The video plays from its preview stream (else frames or nothing).
    bool usesStream() const;
    // A section of at least a second is chosen in a loaded video.
    bool canDownload() const;

    // Shows the picker for a link (or offers a web link from the clipboard in a
    // fresh picker); the same link already shown is not read again.
    void open(const std::optional<QString>& link = std::nullopt, std::optional<OutputFormat> format = std::nullopt,
              bool addToSequence = false);
    // Reads the details of urlText; a read already running is dropped.
    void load();
    // Stops every read and download, drops the jobs not yet done and
    // empties the player. Finished and failed jobs stay listed.
    void shutdown();

    // MARK: selection and preview

    double inPoint() const { return m_inPoint; }
    double outPoint() const { return m_outPoint; }
    // Written directly by time fields and trim handles; the player's restart
    // and stop points follow.
    void setInPoint(double seconds);
    void setOutPoint(double seconds);
    double playhead() const { return m_playhead; }
    // The storyboard frame at the playhead; null when there is none yet.
    const QImage& previewFrame() const { return m_previewFrame; }
    const QList<QImage>& filmstrip() const { return m_filmstrip; }
    // The stretch the strip and replay graph show; none: the whole video.
    const std::optional<SectionSelection::Range>& zoomWindow() const { return m_zoomWindow; }
    PlayerController* player() const { return m_player; }
    // The library the jobs download into.
    ClipLibrary* library() const { return m_services.library; }
    ToastCenter* toasts() const { return m_toasts; }
    // The frame source of a video shown from storyboard frames, else none.
    StoryboardLoader* storyboard() const { return m_storyboard; }

    void seek(double seconds);
    // A most replayed moment (at least a second long, unzoomed) or a chapter
    // (as it stands, zoom kept) becomes the section.
    void select(const ReplayMoment& moment);
    void select(const VideoDetails::Chapter& chapter);
    void setIn();
    void setOut();
    void nudge(bool forward, bool large);
    void toggleZoom();
    // The replay heat over the strip's stretch.
    QList<double> replaySamples(int count) const;

    // MARK: downloads

    // In the order queued.
    const QList<SectionJob>& jobs() const { return m_jobs; }
    // Waiting or downloading jobs.
    int pendingJobs() const;
    bool isRunningJobs() const { return m_isRunningJobs; }
    // Queues the chosen section (or the whole video) of the loaded video.
    void enqueue(bool wholeVideo, bool opensWhenReady);
    // Removes a job, or stops the one downloading (it leaves once stopped).
    void cancel(const SectionJob& job);
    // Puts a ready job's clip at the end of the clip editor's sequence.
    void addToEditor(const SectionJob& job);

signals:
    void urlTextChanged();
    void formatChanged();
    void phaseChanged();
    void detailsChanged();
    void replayMomentsChanged();
    void addToSequenceChanged();
    void inPointChanged();
    void outPointChanged();
    void playheadChanged();
    void previewFrameChanged();
    void filmstripChanged();
    void zoomWindowChanged();
    void jobsChanged();
    void isRunningJobsChanged();

    // Open Quick Cut on a finished clip, with the section inside it.
    void quickCutRequested(const MediaClip& clip, std::optional<double> inPoint, std::optional<double> outPoint);
    // Bring the clip editor up (its sequence has a new piece).
    void editorRequested();
    // Close the picker's window.
    void closeRequested();

private:
    void setPhase(Phase phase, const QString& failure = QString());
    void setPlayhead(double seconds);
    void setPreviewFrame(const QImage& frame);
    void setFilmstrip(const QList<QImage>& frames);
    void setZoomWindow(const std::optional<SectionSelection::Range>& window);
    void setReplayMoments(const QList<ReplayMoment>& moments);
    void apply(const VideoDetails& details, const QString& link);
    void clearVideo();
    void requestFrame(double seconds);
    void reloadStrip();
    DownloadEngine* makeEngine();

    void startJobs();
    void runNextJob();
    void run(const SectionJob& job);
    void downloaded(const QUuid& id, const QString& path);
    // The active job's work is over: failed with the text, or done or
    // cancelled; the next waiting job starts.
    // A failure ends the job with the message as the user reads it.
    void jobEnded(const QUuid& id, const std::optional<QString>& failure);
    void readFailed(const QString& link, const QString& description);
    bool isCancelled(const QUuid& id) const;
    void removeJob(const QUuid& id);
    void setState(const QUuid& id, const SectionJob::State& state);
    void finished(const SectionJob& job, const MediaClip& clip, std::optional<double> inPoint,
                  std::optional<double> outPoint);
    void appendToSequence(const MediaClip& clip, std::optional<double> inPoint, std::optional<double> outPoint);
    const SectionJob* job(const QUuid& id) const;

    Services m_services;
    QString m_urlText;
    OutputFormat m_format = OutputFormat::mp4;
    Phase m_phase = Phase::enterLink;
    QString m_failure;
    std::optional<VideoDetails> m_details;
    QList<ReplayMoment> m_replayMoments;
    double m_inPoint = 0;
    double m_outPoint = 60;
    double m_playhead = 0;
    QImage m_previewFrame;
    QList<QImage> m_filmstrip;
    QList<SectionJob> m_jobs;
    std::optional<SectionSelection::Range> m_zoomWindow;
    bool m_addToSequence = false;
    PlayerController* m_player = nullptr;
    ToastCenter* m_toasts = nullptr;
    DownloadEngine* m_infoEngine = nullptr;
    QPointer<StoryboardLoader> m_storyboard;
    QString m_loadedLink;
    // Each read and strip build takes a number; only the newest one's answer
    // is applied.
    quint64 m_loadTicket = 0;
    quint64 m_stripTicket = 0;
    QFuture<QList<QImage>> m_stripFuture;
    quint64 m_frameRequest = 0;
    bool m_isRunningJobs = false;
    bool m_isShutDown = false;

    // The job being downloaded or adopted.
    struct ActiveJob {
        QUuid id;
        QPointer<DownloadEngine> engine;
        // The file is being moved into the library: the engine must not
        // touch its folder until that ends.
        bool adopting = false;
        // Cancelled while adopting: it leaves silently once adopted.
        bool cancelled = false;
    };
    std::optional<ActiveJob> m_active;
};
