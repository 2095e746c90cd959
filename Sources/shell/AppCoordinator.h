#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/downloads/OutputFormat.h"
#include "core/export/KeptMovie.h"
#include "editor/EditorServices.h"
#include "library/MediaClip.h"
#include "library/MediaPlayer.h"
#include "library/PreviewWindowController.h"
#include "quickcut/QuickCutServices.h"
#include "core/reframe/Reframe.h"
#include "kit/Async.h"
#include "kit/ClipWindowController.h"
#include "kit/WindowPresenter.h"
#include "shell/Automation.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Alerts;
class AppUpdater;
class BrandingStore;
class ClipLibrary;
class DownloaderUpdater;
class ExportEngine;
class KeptMovieNotice;
class Preferences;
class ProjectController;
class SectionPickerModel;
class TimelineModel;
class ViewerDecorations;
class WindowRegistry;

// The hub of the application: owns the long-lived services, holds at most one
// window of each kind (created on first use, raised later, forgotten on
// close) and runs the application-level actions with their alerts. Main
// thread only.
class AppCoordinator : public QObject {
    Q_OBJECT
public:
    // Services are made in this order: sequence, export engine, downloader keeper,
    // application updater, library (at libraryRoot, else its default folder),
    // projects, branding (in the library folder).
    explicit AppCoordinator(Preferences* preferences, std::optional<QString> libraryRoot = std::nullopt,
                            QObject* parent = nullptr);
    ~AppCoordinator() override;

    Preferences* preferences() const { return m_preferences; }
    ClipLibrary* library() const { return m_library; }
    TimelineModel* timeline() const { return m_timeline; }
    ExportEngine* exporter() const { return m_exporter; }
    ProjectController* projects() const { return m_projects; }
    BrandingStore* branding() const { return m_branding; }
    DownloaderUpdater* updater() const { return m_updater; }
    AppUpdater* appUpdater() const { return m_appUpdater; }
    // How this run shows its windows and what its players are told; set
    // before the first window opens.
    void setWindowVisibility(WindowPresenter::Visibility visibility);
    void setPlayerOptions(const MediaPlayer::Options& options) { m_playerOptions = options; }
    // The services and actions a Quick Cut window uses, held weakly.
    QuickCutServices quickCutServices();
    // The services and actions the clip editor uses, held weakly.
    EditorServices editorServices();

    const std::optional<QString>& lastSavedPath() const { return m_lastSavedPath; }
    void setLastSavedPath(const QString& path);
    bool launchedWithContent() const { return m_launchedWithContent; }
    void setLaunchedWithContent() { m_launchedWithContent = true; }

    // The editor's controller and the windows, when open.
    ClipWindowController* editorController() const;
    QWidget* previewWindow() const;
    QWidget* quickCutWindow() const;
    QWidget* editorWindow() const;
    QWidget* pickerWindow() const;
    QWidget* settingsWindow() const;
    // Whether a preview, Quick Cut, Clip Editor or section picker window is open.
    bool hasWorkingWindow() const;

    // Window openers.
    void showEditor();
    void showPreview(const MediaClip& clip);
    void showQuickCut(const MediaClip& clip, std::optional<double> inPoint = std::nullopt,
                      std::optional<double> outPoint = std::nullopt);
    void showSectionPicker(const std::optional<QString>& link = std::nullopt,
                           std::optional<OutputFormat> format = std::nullopt, bool addToSequence = false);
    void showSettings();
    void exportFromEditor();

    // Application actions.
    QFuture<std::optional<MediaClip>> importFile();
    // The one alert for files the user opened that could not be taken: a
    // sentence for each, each naming its file (whyNotOpened()).
    void alertNotOpened(const QStringList& sentences);
    // Why the file at `path` was not taken, in one sentence naming it, from
    // the error's text and what the file system says of the file now.
    static QString whyNotOpened(const QString& path, const QString& reason);
    std::optional<QString> saveFull(const MediaClip& clip);
    void removeFromLibrary(const QUuid& id);
    // Tells of a finished movie kept out of the folder it was saved to, in a
    // message that stays until the user answers it; one never answered is
    // told again at the next start, while the movie is still there.
    void showKeptMovie(const KeptMovie& kept);
    void showUnseenKeptMovies();
    // The messages of kept movies on screen.
    QList<KeptMovieNotice*> keptMovieNotices() const;
    void addToEditor(const MediaClip& clip, std::optional<double> inPoint = std::nullopt,
                     std::optional<double> outPoint = std::nullopt, const std::optional<Reframe>& reframe = std::nullopt,
                     const std::optional<CaptionStyle>& captions = std::nullopt,
                     const std::optional<Headline>& headline = std::nullopt);
    // Starts a check and reports by alert; returns at once. The future ends
    // when the last alert was answered.
    QFuture<void> checkDownloaderUpdate();
    // Ends the program, and nothing can refuse it: every window, dialog and
    // alert closes (a sheet too), the shutdown runs, and the event loop ends
    // with every modal wait on it. Once only; a second call does nothing.
    void quit();
    // What is done at the end of a run: the project saved, the picker's and
    // the export's work stopped. Once only; later calls do nothing.
    void shutdown();

    // Opens the tray's popover; set by the tray's owner. The main menu offers it
    // where the desktop has no tray.
    std::function<void()> showPopover;

    // What a script running inside the application reaches beyond these
    // actions; a fresh copy that has looked at nothing yet.
    Automation automation() const { return Automation(this); }

    // The modal questions; tests put their own in place.
    Alerts& alerts() const { return *m_alerts; }
    void setAlerts(std::unique_ptr<Alerts> alerts);

signals:
    void lastSavedPathChanged();
    void windowsChanged();

private:
    friend class Automation;

    Preferences* m_preferences;
    TimelineModel* m_timeline = nullptr;
    ExportEngine* m_exporter = nullptr;
    DownloaderUpdater* m_updater = nullptr;
    AppUpdater* m_appUpdater = nullptr;
    ClipLibrary* m_library = nullptr;
    ProjectController* m_projects = nullptr;
    BrandingStore* m_branding = nullptr;
    std::optional<QString> m_lastSavedPath;
    WindowRegistry* m_windows = nullptr;
    QPointer<SectionPickerModel> m_pickerModel;
    MediaPlayer::Options m_playerOptions;
    ViewerDecorations* m_decorations = nullptr;
    bool m_launchedWithContent = false;
    bool m_quitting = false;
    bool m_shutDown = false;
    std::unique_ptr<Alerts> m_alerts;
    QList<QPointer<KeptMovieNotice>> m_keptMovieNotices;
    // The start's sweep of what ended instances left in the temporary folder.
    Async::Jobs m_sweeps;
};
