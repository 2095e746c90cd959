/*
 * Builds and connects the application's shared services: timeline, export engine, updaters,
 * library, projects, branding, decorations and the window registry. It opens the working windows
 * on request by handing WindowRegistry a factory for each kind, then presenting that window.
 * Window controllers receive their services as bundles of pointers and callbacks. Each callback
 * holds a QPointer to the coordinator and does nothing once it is gone. Quitting closes the
 * windows, then shutdown saves the project, stops the picker and cancels any export before the
 * event loops end.
 */
#include "shell/AppCoordinator.h"

#include "quickcut/QuickCutWindowController.h"

#include "downloads/DownloadEngine.h"
#include "downloads/DownloaderUpdater.h"
#include "editor/EditorModel.h"
#include "editor/EditorWindowController.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "export/KeptMovieNotice.h"
#include "library/ClipLibrary.h"
#include "library/PreviewWindowController.h"
#include "core/library/NotOpened.h"
#include "core/log/DebugLog.h"
#include "picker/SectionPickerModel.h"
#include "picker/SectionPickerWindowController.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppUpdater.h"
#include "shell/DownloaderUpdateCheck.h"
#include "shell/MainMenu.h"
#include "shell/SettingsView.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowsAtQuit.h"
#include "speech/Transcriber.h"
#include "kit/Alerts.h"
#include "kit/CensorSettings.h"
#include "kit/ClipWindowController.h"
#include "kit/FileRevealer.h"
#include "kit/Preferences.h"
#include "kit/ViewerDecorations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPromise>
#include <QVBoxLayout>

#include <algorithm>

AppCoordinator::AppCoordinator(Preferences* preferences, std::optional<QString> libraryRoot, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_alerts(std::make_unique<Alerts>())
{
    // The timeline is made first because the project controller below is built on it.
    m_timeline = new TimelineModel(this);
    m_exporter = new ExportEngine(this);
    // The censor list is read from preferences each time the exporter asks, so later changes to
    // the settings reach later exports.
    m_exporter->setCensorListSource([preferences] { return CensorSettings::list(*preferences); });
    m_exporter->removeLeftoverWorkFolders();
    const QString temporary = QDir::tempPath();
    // Scratch folders left by ended instances are swept on a worker, so start-up does not wait on
    // the disk.
    m_sweeps.track(Async::background([temporary] {
        for (const QString& folder : Transcriber::removeLeftovers(temporary))
            debugLog(QStringLiteral("removed a listen's scratch folder left by an ended instance: ") + folder);
        for (const QString& folder : DownloadEngine::removeLeftovers(temporary))
            debugLog(QStringLiteral("removed a download's scratch folder left by an ended instance: ") + folder);
    }));
    m_updater = new DownloaderUpdater(*preferences, this);
    m_appUpdater = new AppUpdater(this);
    m_library = libraryRoot ? new ClipLibrary(*libraryRoot, this) : new ClipLibrary(this);
    m_projects = new ProjectController(m_library->store().root(), m_timeline, this);
    m_branding = new BrandingStore(m_library->store().root(), this);
    m_decorations = new ViewerDecorations(this);
    m_windows = new WindowRegistry(this);
    // Every window the registry creates gets its own menu bar carrying the main menu. A window
    // with no widget or no layout gets none.
    m_windows->onCreate = [this](ClipWindowController* controller) {
        if (QWidget* window = controller->window())
            if (auto* layout = window->layout()) {
                auto* bar = new QMenuBar(window);
                MainMenu::install(this, bar, window);
                layout->setMenuBar(bar);
            }
    };
    connect(m_windows, &WindowRegistry::changed, this, &AppCoordinator::windowsChanged);
}

AppCoordinator::~AppCoordinator()
{
    // Notices have no parent, so they are deleted here. A QPointer to a notice already closed and
    // deleted is null, and deleting null does nothing.
    for (const QPointer<KeptMovieNotice>& notice : std::as_const(m_keptMovieNotices))
        delete notice.data();
    // The windows go before the services they show.
    delete m_windows;
}

void AppCoordinator::setAlerts(std::unique_ptr<Alerts> alerts)
{
    m_alerts = std::move(alerts);
}

void AppCoordinator::setLastSavedPath(const QString& path)
{
    m_lastSavedPath = path;
    // The signal is emitted even when the path is the same as before.
    emit lastSavedPathChanged();
}

void AppCoordinator::setWindowVisibility(WindowPresenter::Visibility visibility)
{
    m_windows->setVisibility(visibility);
}

using Window = WindowRegistry::Kind;

ClipWindowController* AppCoordinator::editorController() const { return m_windows->controller(Window::editor); }
QWidget* AppCoordinator::previewWindow() const { return m_windows->window(Window::preview); }
QWidget* AppCoordinator::quickCutWindow() const { return m_windows->window(Window::quickCut); }
QWidget* AppCoordinator::editorWindow() const { return m_windows->window(Window::editor); }
QWidget* AppCoordinator::pickerWindow() const { return m_windows->window(Window::picker); }
QWidget* AppCoordinator::settingsWindow() const { return m_windows->window(Window::settings); }

// The settings window does not count as a working window.
bool AppCoordinator::hasWorkingWindow() const
{
    return m_windows->isOpen(Window::preview) || m_windows->isOpen(Window::quickCut) ||
           m_windows->isOpen(Window::editor) || m_windows->isOpen(Window::picker);
}

void AppCoordinator::showEditor()
{
    m_windows->open(Window::editor, [this] {
        auto* editor = new EditorWindowController(editorServices(), this);
        // The editor's library actions call back into the coordinator. They cover quick cut,
        // preview, saving a full copy, removal, and opening the section picker to add to the
        // sequence.
        editor->setLibraryActions({[this](const MediaClip& clip) { showQuickCut(clip); },
                                   [this](const MediaClip& clip) { showPreview(clip); },
                                   [this](const MediaClip& clip) { return saveFull(clip); },
                                   [this](const QUuid& id) { removeFromLibrary(id); },
                                   [this] { showSectionPicker(std::nullopt, std::nullopt, true); }});
        return editor;
    });
    m_windows->present(Window::editor, true);
}

void AppCoordinator::showPreview(const MediaClip& clip)
{
    // An open preview is reused and switched to the clip; otherwise a new controller is made and
    // connected.
    if (auto* open = m_windows->controller<PreviewWindowController>(Window::preview)) {
        open->show(clip);
    } else {
        auto* preview = new PreviewWindowController(clip, m_library, m_playerOptions, this);
        connect(preview, &PreviewWindowController::quickCutRequested, this,
                [this](const MediaClip& chosen) { showQuickCut(chosen); });
        connect(preview, &PreviewWindowController::addToEditorRequested, this,
                [this](const MediaClip& chosen) { addToEditor(chosen); });
        // The preview is held by a QPointer because it may close while the copy is saved. The
        // saved note shows only if the preview is still there.
        connect(preview, &PreviewWindowController::saveFullRequested, this, [this, preview = QPointer(preview)](const MediaClip& chosen) {
            const std::optional<QString> saved = saveFull(chosen);
            if (saved && preview)
                preview->showSaved(*saved);
        });
        // The factory returns the controller already built, so the registry only takes it in.
        m_windows->open(Window::preview, [preview] { return preview; });
    }
    m_windows->present(Window::preview, true);
}

void AppCoordinator::showQuickCut(const MediaClip& clip, std::optional<double> inPoint, std::optional<double> outPoint)
{
    // Whether the window was open is read before open is called, since open changes it. An open
    // window is switched to the new clip and range, and a new one is built with them.
    const bool created = !m_windows->isOpen(Window::quickCut);
    if (!created)
        if (auto* quickCut = m_windows->controller<QuickCutWindowController>(Window::quickCut))
            quickCut->show(clip, inPoint, outPoint);
    m_windows->open(Window::quickCut, [&] {
        return new QuickCutWindowController(clip, inPoint, outPoint, m_preferences, quickCutServices(), this);
    });
    m_windows->present(Window::quickCut, !m_windows->isOpen(Window::preview));
    // Placed once its frame is final: centred 12 points under the preview.
    if (created)
        m_windows->placeBelow(Window::quickCut, Window::preview, 12);
}

void AppCoordinator::showSectionPicker(const std::optional<QString>& link, std::optional<OutputFormat> format,
                                       bool addToSequence)
{
    // The picker's model is made with its window and kept in m_pickerModel. Later calls reuse it.
    if (!m_windows->isOpen(Window::picker)) {
        // The model lives and dies with its window; closing the window
        // shuts it down, which stops its reads and downloads.
        SectionPickerModel::Services services;
        services.library = m_library;
        services.timeline = m_timeline;
        services.playerOptions = m_playerOptions;
        auto* picker = static_cast<SectionPickerWindowController*>(m_windows->open(
            Window::picker, [this, services] { return new SectionPickerWindowController(services, m_updater, this); }));
        m_pickerModel = picker->model();
        connect(m_pickerModel, &SectionPickerModel::quickCutRequested, this,
                [this](const MediaClip& clip, std::optional<double> in, std::optional<double> out) {
                    showQuickCut(clip, in, out);
                });
        connect(m_pickerModel, &SectionPickerModel::editorRequested, this, [this] { showEditor(); });
    }
    // Every call, first or not, hands the link, format and target to the model.
    m_pickerModel->open(link, format, addToSequence);
    m_windows->present(Window::picker, true);
}

void AppCoordinator::showSettings()
{
    m_windows->open(Window::settings, [this] {
        // The settings view holds only a QPointer, so its update check does nothing after the
        // coordinator is gone.
        QPointer<AppCoordinator> self(this);
        auto* view = new SettingsView(m_updater, m_appUpdater, m_preferences, [self] {
            if (self)
                self->checkDownloaderUpdate();
        });
        ClipWindowController::Style style;
        style.panel = true;
        style.minSize = QSize(500, 420);
        return new ClipWindowController(QStringLiteral("Settings"), {500, 760}, style, view, this);
    });
    m_windows->present(Window::settings, true);
}

void AppCoordinator::exportFromEditor()
{
    // The editor is opened first, so there is a controller to ask. qobject_cast gives null when
    // the controller is of another type, and then nothing is exported.
    showEditor();
    // The save dialog, then the export sheet; the format follows the sequence.
    if (auto* editor = qobject_cast<EditorWindowController*>(editorController()))
        editor->model()->exportSequence(std::nullopt);
}

QFuture<std::optional<MediaClip>> AppCoordinator::importFile()
{
    const std::optional<QString> path = m_alerts->chooseMediaFile(QStringLiteral("Choose a video or audio file to add to Snapkeel"));
    // A cancelled choice gives a ready future with no clip.
    if (!path)
        return QtFuture::makeReadyFuture(std::optional<MediaClip>());
    QPointer<AppCoordinator> self(this);
    return m_library->adopt(*path, std::nullopt, std::nullopt, false)
        .then(this, [self, file = *path](QFuture<MediaClip> done) -> std::optional<MediaClip> {
            try {
                return done.result();
            } catch (const AppError& error) {
                debugLog(QStringLiteral("import failed: ") + error.errorDescription());
                if (self)
                    self->alertNotOpened({whyNotOpened(file, error.errorDescription())});
            } catch (const std::exception& error) {
                debugLog(QStringLiteral("import failed: ") + QString::fromUtf8(error.what()));
            }
            return std::nullopt;
        });
}

void AppCoordinator::alertNotOpened(const QStringList& sentences)
{
    // An empty list shows nothing; otherwise each sentence goes on its own line.
    if (!sentences.isEmpty())
        m_alerts->inform(QStringLiteral("Snapkeel"), sentences.join(QLatin1Char('\n')), Alerts::Style::warning);
}

QString AppCoordinator::whyNotOpened(const QString& path, const QString& reason)
{
    const QFileInfo file(path);
    // A path with no file name part, such as one ending in a separator, is named by the whole path
    // in native form.
    const QString name = file.fileName().isEmpty() ? QDir::toNativeSeparators(path) : file.fileName();
    return NotOpened::sentence(name, reason, {file.exists(), file.isDir(), file.isReadable()});
}

std::optional<QString> AppCoordinator::saveFull(const MediaClip& clip)
{
    try {
        // An error is shown to the user and gives none; the last saved path changes only on
        // success.
        const QString copy = ExportEngine::copyToDownloads(clip);
        setLastSavedPath(copy);
        return copy;
    } catch (const AppError& error) {
        m_alerts->inform(QStringLiteral("Snapkeel"), error.errorDescription());
    }
    return std::nullopt;
}

void AppCoordinator::removeFromLibrary(const QUuid& id)
{
    // The user is asked only when some project uses the clip. Any answer but the first button,
    // Remove, cancels.
    const int n = m_projects->projectsUsing(id);
    if (n > 0) {
        const std::optional<MediaClip> clip = m_library->clip(id);
        const QString title = QStringLiteral("Remove \u201C") + (clip ? clip->title : QStringLiteral("this clip")) +
                              QStringLiteral("\u201D from the library?");
        // The count sets the plural: "used in 1 project", but "used in 3 projects".
        const QString text = QStringLiteral("It is used in ") + QString::number(n) + QStringLiteral(" project") +
                             (n == 1 ? QString() : QStringLiteral("s")) +
                             QStringLiteral(". Those parts will show as missing.");
        if (m_alerts->ask(title, text, {QStringLiteral("Remove"), QStringLiteral("Cancel")}) != 0)
            return;
    }
    m_library->remove(id);
}

void AppCoordinator::showKeptMovie(const KeptMovie& kept)
{
    // A notice already open for the same movie is raised, and no second one is made.
    for (KeptMovieNotice* open : keptMovieNotices()) {
        if (open->kept() == kept) {
            open->raise();
            return;
        }
    }
    // The movie is stored as unseen before its notice shows, so a quit with the notice still open
    // keeps it for showUnseenKeptMovies. A movie already stored is not added twice.
    QList<KeptMovie> unseen = KeptMovie::fromStoredText(m_preferences->text(Preferences::exportUnseenKeptMovies));
    if (!unseen.contains(kept)) {
        unseen.append(kept);
        m_preferences->setValue(Preferences::exportUnseenKeptMovies, KeptMovie::storedText(unseen));
    }
    // A window of its own, so it outlives the window that saved.
    auto* notice = new KeptMovieNotice(kept, &FileRevealer::reveal);
    // Deleted on close, so its entry in m_keptMovieNotices turns null.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<Preferences> preferences(m_preferences);
    // Any answer removes the movie from the stored unseen list and drops the key when nothing is
    // left. The guarded pointer skips all of this if the preferences are gone.
    connect(notice, &KeptMovieNotice::answered, this, [preferences, kept] {
        if (!preferences)
            return;
        QList<KeptMovie> left = KeptMovie::fromStoredText(preferences->text(Preferences::exportUnseenKeptMovies));
        left.removeAll(kept);
        if (left.isEmpty())
            preferences->remove(Preferences::exportUnseenKeptMovies);
        else
            preferences->setValue(Preferences::exportUnseenKeptMovies, KeptMovie::storedText(left));
    });
    // Entries for closed notices are pruned before the new one is added.
    m_keptMovieNotices.removeIf([](const QPointer<KeptMovieNotice>& gone) { return gone.isNull(); });
    m_keptMovieNotices.append(notice);
    // Shown, raised and activated, so it comes in front of the window that saved.
    notice->show();
    notice->raise();
    notice->activateWindow();
}

void AppCoordinator::showUnseenKeptMovies()
{
    const QList<KeptMovie> unseen =
        KeptMovie::fromStoredText(m_preferences->text(Preferences::exportUnseenKeptMovies));
    QList<KeptMovie> there;
    // Only movies whose file still exists are kept, and the stored list is rewritten only when
    // some dropped out.
    for (const KeptMovie& kept : unseen)
        if (QFileInfo(kept.file).isFile())
            there.append(kept);
    // A movie the user has moved or removed since needs no word.
    if (there.size() != unseen.size()) {
        if (there.isEmpty())
            m_preferences->remove(Preferences::exportUnseenKeptMovies);
        else
            m_preferences->setValue(Preferences::exportUnseenKeptMovies, KeptMovie::storedText(there));
    }
    // showKeptMovie finds each of these already stored, so nothing is stored twice.
    for (const KeptMovie& kept : there)
        showKeptMovie(kept);
}

QList<KeptMovieNotice*> AppCoordinator::keptMovieNotices() const
{
    QList<KeptMovieNotice*> open;
    // Notices that were deleted or are hidden are left out.
    for (const QPointer<KeptMovieNotice>& notice : m_keptMovieNotices)
        if (notice && notice->isVisible())
            open.append(notice);
    return open;
}

QuickCutServices AppCoordinator::quickCutServices()
{
    QuickCutServices services;
    services.library = m_library;
    services.exporter = m_exporter;
    services.branding = m_branding;
    services.playerOptions = m_playerOptions;
    services.decorations = m_decorations;
    const QPointer<AppCoordinator> self(this);
    services.setLastSavedPath = [self](const QString& path) {
        if (self)
            self->setLastSavedPath(path);
    };
    // Failures reported through the quick cut bundle show as a warning alert saying the clip was
    // not saved.
    services.reportOrphanedFailure = [self](const QString& message) {
        if (self)
            self->m_alerts->inform(QStringLiteral("The clip was not saved"), message, Alerts::Style::warning);
    };
    services.reportKeptMovie = [self](const KeptMovie& kept) {
        if (self)
            self->showKeptMovie(kept);
    };
    services.addToEditor = [self](const MediaClip& clip, double inPoint, double outPoint,
                                  const std::optional<Reframe>& reframe, const std::optional<CaptionStyle>& captions,
                                  const std::optional<Headline>& headline) {
        if (self)
            self->addToEditor(clip, inPoint, outPoint, reframe, captions, headline);
    };
    services.useDesktop();
    return services;
}

EditorServices AppCoordinator::editorServices()
{
    EditorServices services;
    services.library = m_library;
    services.timeline = m_timeline;
    services.projects = m_projects;
    services.exporter = m_exporter;
    services.branding = m_branding;
    services.preferences = m_preferences;
    services.playerOptions = m_playerOptions;
    services.decorations = m_decorations;
    const QPointer<AppCoordinator> self(this);
    services.setLastSavedPath = [self](const QString& path) {
        if (self)
            self->setLastSavedPath(path);
    };
    services.reportKeptMovie = [self](const KeptMovie& kept) {
        if (self)
            self->showKeptMovie(kept);
    };
    // With the coordinator gone, an import gives a ready future with no clip.
    services.importFile = [self]() {
        return self ? self->importFile() : QtFuture::makeReadyFuture(std::optional<MediaClip>());
    };
    return services;
}

void AppCoordinator::addToEditor(const MediaClip& clip, std::optional<double> inPoint, std::optional<double> outPoint,
                                 const std::optional<Reframe>& reframe, const std::optional<CaptionStyle>& captions,
                                 const std::optional<Headline>& headline)
{
    // The appended piece becomes the selection before the editor is shown.
    m_timeline->setSelectedID(m_projects->appendPiece(clip, inPoint, outPoint, reframe, captions, headline));
    showEditor();
}

QFuture<void> AppCoordinator::checkDownloaderUpdate()
{
    const QPointer<AppCoordinator> self(this);
    // The alerts are reached through the coordinator on each call, so alerts installed later with
    // setAlerts are the ones used.
    return DownloaderUpdateCheck::run(this, m_updater, [self]() -> Alerts& { return *self->m_alerts; });
}

void AppCoordinator::quit()
{
    // A second call does nothing.
    if (m_quitting)
        return;
    m_quitting = true;
    debugLog(QStringLiteral("quitting"));
    WindowsAtQuit::closeAll();
    shutdown();
    // Unlike quit(), exit() asks no window whether it may close, and it ends
    // every event loop running, a modal alert's or dialog's included.
    QCoreApplication::exit(0);
}

void AppCoordinator::shutdown()
{
    // shutdown runs at most once, whether reached from quit or called on its own.
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The project is saved before the picker and the export are stopped.
    m_projects->saveNow();
    if (m_pickerModel)
        m_pickerModel->shutdown();
    // Ends a running export as cancelled, terminating its ffmpeg.
    m_exporter->cancel();
}
