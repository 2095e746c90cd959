#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/Headline.h"
#include "core/downloads/OutputFormat.h"
#include "editor/EditorServices.h"
#include "library/MediaClip.h"
#include "reframe/FramingSession.h"
#include "core/reframe/LayoutPlan.h"
#include "core/reframe/PlatformFit.h"
#include "core/reframe/Reframe.h"
#include "core/sequence/TimelineClip.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class CaptionController;
class ExportJob;
class HeadlineBinding;
class PlayerController;
class QTimer;
class ReframeBinding;
class ReframePreview;
class SequenceCaptions;
class ToastCenter;

// The model of the clip editor window. It decides what the window's player
// plays, the whole sequence as one timeline or the selected piece between its
// in and out points, keeps the player in step with every edit (the sequence
// is rebuilt 0.25 s after the last change), mutes censored words while
// playing, holds the timeline's zoom, runs the editing, framing and caption
// commands and exports the whole sequence. Views read the state, follow the
// signals and call one operation per control. Main thread only.
//
// The sequence, projects, library and export engine are the application's
// and outlive the window; the player is the window's. All are held weakly:
// a command that needs one that is gone does nothing.
class EditorModel : public QObject {
    Q_OBJECT
public:
    enum class ViewMode { sequence, clip };
    enum class ClipEdge { start, end };

    // The export whose sheet is open: its job and the file it makes.
    struct OpenExport {
        std::shared_ptr<ExportJob> job;
        QString destination;
        bool operator==(const OpenExport&) const = default;
    };

    using SaveRequest = ExportDestinationRequest;
    using DestinationChooser = std::function<std::optional<QString>(const SaveRequest& request)>;

    // Seconds.
    static constexpr double rebuildDelay = 0.25;
    static constexpr double defaultZoom = 24;
    static constexpr double minimumZoom = 0.5;
    static constexpr double maximumZoom = 120;
    // Only a zoom set by hand goes beyond the fitted range, up to this.
    static constexpr double maximumManualZoom = 240;
    static constexpr double muteFade = 0.02;
    static inline const QString sequenceFileName = QStringLiteral("Snapkeel Sequence");

    EditorModel(const EditorServices& services, PlayerController* player, QObject* parent = nullptr);
    // Waits for a face search still running; an export runs on in the engine.
    ~EditorModel() override;

    // --- Lifecycle ---
    // Starts following the sequence, the project, the captions and the
    // settings, and picks the first mode from the sequence's selection.
    void start();
    // Stops following, cancels a waiting rebuild and the captions' listening,
    // and lets the preview go. A running export goes on.
    void stop();

    // --- State ---
    ViewMode mode() const { return m_mode; }
    // Timeline points per second of sequence time.
    double zoom() const { return m_zoom; }
    // A zoom set by hand (the slider): later clip count changes no longer refit.
    void setZoom(double zoom);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);
    const QSet<QUuid>& librarySelection() const { return m_librarySelection; }
    void setLibrarySelection(const QSet<QUuid>& selection);
    const std::optional<OpenExport>& exportJob() const { return m_exportJob; }
    bool isBuildingSequence() const { return m_isBuildingSequence; }
    bool isFindingFace() const { return m_framing->isFindingFace(); }
    // The open word-fixing editor, owned by the model; null when none.
    CaptionController* wordFixer() const { return m_wordFixer; }
    // The player's item no longer matches the sequence or the canvas.
    bool isSequenceDirty() const { return m_sequenceDirty; }
    bool playerHoldsSequence() const { return m_playerHoldsSequence; }
    // Visible width of the timeline in points, written by the timeline view.
    double timelineWidth() const { return m_timelineWidth; }
    void setTimelineWidth(double width) { m_timelineWidth = width; }
    bool userZoomed() const { return m_userZoomed; }

    ToastCenter* toasts() const { return m_toasts; }
    ReframePreview* preview() const { return m_framing->preview(); }
    SequenceCaptions* captions() const { return m_captions; }
    PlayerController* player() const;
    const EditorServices& services() const { return m_services; }

    // --- Derived ---
    std::optional<TimelineClip> selectedClip() const;
    std::optional<MediaClip> selectedSource() const;
    // The playhead in sequence time, in either mode.
    double sequencePlayhead() const;
    // The selected source's length in clip mode, the sequence's in sequence mode.
    double displayedDuration() const;
    double totalDuration() const;
    // The piece's framing (the editor's default when it has none) on the
    // project's canvas.
    Reframe framing(const TimelineClip& clip) const;
    // The selected piece's framing; without one the default on the original canvas.
    Reframe selectedFraming() const;
    std::optional<QSize> outputSize() const;
    std::optional<PlatformFit::Verdict> fit() const;
    std::optional<LayoutPlan> selectedPlan() const;
    QList<CaptionCue> captionCues() const;
    QList<CaptionCue> selectedClipCues() const;
    Headline headline() const;
    void setHeadline(const Headline& headline);
    // The selected piece's framing and the project's headline as the views
    // edit them: they follow the sequence and the project, and a view's
    // write goes through setFraming() and setHeadline().
    ReframeBinding* framingBinding() const { return m_framingBinding; }
    HeadlineBinding* headlineBinding() const { return m_headlineBinding; }

    // --- Viewing modes and playback ---
    void enterSequenceMode(std::optional<double> seekTo = std::nullopt);
    void scrubSequence(double time);
    void zoomToFit(bool resetManualZoom);
    void goToStart();
    void goToEnd();
    // Brings the mode in line with the sequence's selection.
    void syncMode();

    // --- Editing ---
    void splitAtPlayhead();
    void setIn();
    void setOut();
    // One step of an edge drag: `from` is the piece as the drag began.
    void trim(ClipEdge edge, const TimelineClip& from, double bySeconds);
    void moveSelected(int offset);
    void removeSelected();
    void addToTimeline(const MediaClip& clip, const std::optional<QUuid>& before = std::nullopt);
    void addToTimeline(const MediaClip& clip, bool atStart);
    // Reads the first dropped text; false (nothing changes) when it cannot.
    bool handleDrop(const QStringList& items, const std::optional<QUuid>& before);
    // The future ends once the imported clip, if any, is on the timeline.
    QFuture<void> importFile();
    void playSelection();

    // --- Framing ---
    void setFraming(const Reframe& reframe);
    void makeVertical(Reframe::Style style);
    // The future ends when the search's result has been dealt with.
    QFuture<void> findFace();

    // --- Captions ---
    void setCaptionsOn(bool on);
    void fixWords();
    void finishFixingWords();

    // --- Export ---
    // Asks where to save, then runs the export; no format: the default one.
    void exportSequence(std::optional<OutputFormat> format = std::nullopt);
    // Exports to the given file without asking (nothing while a sheet is
    // open). The future ends when the export has ended (done, failed or
    // cancelled).
    QFuture<void> runExport(OutputFormat format, const QString& destination);
    // Cancels the export in whatever state it is and closes its sheet.
    void cancelExport();
    // Closes the sheet of an export that has ended.
    void finishExport();
    // Replaces the save dialog of the services (a script or a test answers instead).
    void setDestinationChooser(DestinationChooser chooser)
    {
        m_services.chooseExportDestination = std::move(chooser);
    }
    // The name the save dialog proposes for a format.
    QString proposedExportName(OutputFormat format) const;
    // MP3 when the sequence's clips in the library are all sound, else MP4.
    OutputFormat defaultExportFormat() const;

signals:
    void modeChanged(EditorModel::ViewMode mode);
    void zoomChanged(double zoom);
    void showInspectorChanged(bool show);
    void librarySelectionChanged();
    void exportJobChanged();
    void isBuildingSequenceChanged(bool building);
    void isFindingFaceChanged(bool finding);
    void wordFixerChanged();
    // A sequence item has been loaded into the player.
    void sequenceRebuilt();
    // A split found nothing to split (the beep).
    void splitRefused();

private:
    void timelineChanged();
    void canvasChanged();
    void enterClipMode();
    void startRebuild(bool immediately);
    void rebuildSequence(quint64 generation);
    void cancelRebuild();
    void refreshSilence();
    void syncBindings();
    void setMode(ViewMode mode);
    void setBuildingSequence(bool building);
    void setExportJob(const std::optional<OpenExport>& job);
    void applyFace(const std::optional<UnitRect>& face, const QUuid& searched, const QSizeF& sourceSize);
    void abandonExport();

    EditorServices m_services;
    QPointer<PlayerController> m_player;

    ViewMode m_mode = ViewMode::sequence;
    double m_zoom = defaultZoom;
    bool m_showInspector = true;
    QSet<QUuid> m_librarySelection;
    std::optional<OpenExport> m_exportJob;
    // Set while the open export waits for this window's listen to give the
    // pieces their words.
    std::shared_ptr<bool> m_exportAwaitsWords;
    bool m_isBuildingSequence = false;
    CaptionController* m_wordFixer = nullptr;

    ToastCenter* m_toasts;
    FramingSession* m_framing;
    SequenceCaptions* m_captions;
    ReframeBinding* m_framingBinding;
    HeadlineBinding* m_headlineBinding;
    // Set while the bindings are brought up to date, so that is not taken for an edit.
    bool m_syncingBindings = false;

    QList<QMetaObject::Connection> m_subscriptions;
    QTimer* m_rebuildTimer;
    // Counts rebuild requests and clip mode entries: a build that finds a
    // newer count when it ends was overtaken and changes nothing.
    quint64 m_rebuildGeneration = 0;
    bool m_sequenceDirty = true;
    bool m_playerHoldsSequence = false;
    std::optional<QUuid> m_loadedClipID;
    std::optional<double> m_pendingSeek;
    double m_timelineWidth = 0;
    bool m_userZoomed = false;
    qsizetype m_lastClipCount = 0;
    CanvasShape m_lastCanvas = CanvasShape::original;
    std::pair<bool, bool> m_lastCensoring{false, false};
};
