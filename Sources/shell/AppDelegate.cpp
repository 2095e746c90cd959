#include "shell/AppDelegate.h"

#include "core/AppError.h"
#include "downloads/DownloaderUpdater.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/MediaPlayer.h"
#include "core/log/DebugLog.h"
#include "shell/AppCoordinator.h"
#include "shell/FinderServices.h"
#include "shell/MenuBarController.h"
#include "shell/QuitRequests.h"
#include "kit/FontTable.h"
#include "kit/PieceLog.h"
#include "kit/Preferences.h"
#include "kit/WorkPriority.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace {

// How long the work the first window does not need waits for a window when
// the launch shows none.
constexpr int laterWorkDelayMs = 3000;

// Runs the work once the delegate's first window has shown, or after
// laterWorkDelayMs, whichever comes first.
void afterFirstWindow(AppDelegate* delegate, std::function<void()> work)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto runOnce = [pending, connection] {
        QObject::disconnect(*connection);
        if (const std::function<void()> run = std::exchange(*pending, nullptr))
            run();
    };
    // From the event loop, once the window that was opened is shown.
    *connection = QObject::connect(delegate->coordinator(), &AppCoordinator::windowsChanged, delegate,
                                   [delegate, runOnce] { QTimer::singleShot(0, delegate, runOnce); });
    QTimer::singleShot(laterWorkDelayMs, delegate, runOnce);
}

} // namespace

AppDelegate::AppDelegate(const LaunchOptions& options, QObject* parent)
    : QObject(parent), m_options(options),
      m_preferences(options.storesPreferences ? new Preferences(this)
                                              : Preferences::unstored(options.fixedPreferences, this)),
      m_menuBar(new MenuBarController(new AppCoordinator(m_preferences), this)),
      m_quitRequests(new QuitRequests([this] { quit(); }, this))
{
    MediaPlayer::Options player;
    player.muted = options.mutesPlayers;
    coordinator()->setPlayerOptions(player);
    coordinator()->setWindowVisibility(options.hidesWindows ? WindowPresenter::Visibility::hidden
                                                            : WindowPresenter::Visibility::shown);
    // Closing the last window leaves the application running (tray, menu).
    QApplication::setQuitOnLastWindowClosed(false);
    QPointer<MenuBarController> menuBar(m_menuBar);
    coordinator()->showPopover = [menuBar] {
        if (menuBar)
            menuBar->togglePopover();
    };
}

AppDelegate::~AppDelegate()
{
    delete m_quitRequests;
    m_stopping->store(true);
    m_launchJobs.waitForAll();
    // The services read the settings while they wind down (the downloader
    // keeper's upkeep, say): they go before the settings do.
    delete m_services;
    delete m_menuBar;
}

AppCoordinator* AppDelegate::coordinator() const
{
    return m_menuBar->coordinator();
}

void AppDelegate::didFinishLaunching()
{
    // The log's readers match the first line as it stands; the time goes on a line of its own.
    debugLog(QStringLiteral("Snapkeel launched"));
    debugLog(QStringLiteral("launch finished at +%1 ms").arg(PieceLog::sinceLaunch()));
    m_menuBar->setup();
    m_services = new FinderServices(coordinator(), this);
    AppCoordinator* c = coordinator();
    QPointer<AppCoordinator> guard(c);
    if (!m_options.routineLaunch) {
        c->updater()->refreshCurrentVersion();
        return;
    }
    // A movie kept out of Downloads whose message the last run closed
    // unanswered is told again, beside the first window.
    afterFirstWindow(this, [guard] {
        if (guard)
            guard->showUnseenKeptMovies();
    });
    // Asking once starts the encoder probe in the background, so the first
    // export finds the answer known.
    afterFirstWindow(this, [guard] {
        if (guard)
            guard->exporter()->videoEncoderArgs(std::nullopt);
    });
    // The font cache the first caption or headline export reads, made
    // beforehand; on a thread of its own, since on the jobs' pool it could
    // queue behind side work until that export starts.
    afterFirstWindow(this, [this] {
        const std::shared_ptr<const std::atomic_bool> stopping = m_stopping;
        m_launchJobs.track(Async::backgroundAtOnce([stopping] { FontTable::buildCache([stopping] { return stopping->load(); }); }));
    });
    // Keeping the downloader current is nothing the user waits for: it starts
    // once a listen or an export running by then has ended.
    afterFirstWindow(this, [guard] {
        if (!guard)
            return;
        WorkPriority::whenNoUrgentWork(guard, [guard] {
            if (guard)
                guard->updater()->keepCurrent(QDateTime::currentDateTimeUtc());
        });
    });
    QTimer::singleShot(editorDelayMs, c, [guard] {
        if (!guard || guard->launchedWithContent() || guard->hasWorkingWindow())
            return;
        guard->showEditor();
    });
}

void AppDelegate::openFiles(const QStringList& paths)
{
    AppCoordinator* c = coordinator();
    c->setLaunchedWithContent();
    struct Run {
        QStringList paths;
        std::optional<MediaClip> last;
        QStringList failures; // a sentence for each, naming its file
        std::function<void(qsizetype)> next;
    };
    auto run = std::make_shared<Run>(Run{paths, std::nullopt, {}, {}});
    QPointer<AppCoordinator> guard(c);
    run->next = [guard, run](qsizetype index) {
        if (!guard) {
            run->next = nullptr;
            return;
        }
        if (index >= run->paths.size()) {
            if (run->last)
                guard->showPreview(*run->last);
            else // an open from the file manager that took nothing is not left silent
                guard->alertNotOpened(run->failures);
            run->next = nullptr;
            return;
        }
        const QString path = run->paths[index];
        guard->library()->adopt(path).then(guard.data(), [run, index, path](QFuture<MediaClip> done) {
            try {
                run->last = done.result();
            } catch (const AppError& error) {
                debugLog(QStringLiteral("open failed for ") + QFileInfo(path).fileName() + QStringLiteral(": ") +
                         error.errorDescription());
                run->failures << AppCoordinator::whyNotOpened(path, error.errorDescription());
            } catch (const std::exception& error) {
                debugLog(QStringLiteral("open failed for ") + QFileInfo(path).fileName() + QStringLiteral(": ") +
                         QString::fromUtf8(error.what()));
                run->failures << AppCoordinator::whyNotOpened(path, QString::fromUtf8(error.what()));
            }
            if (run->next)
                run->next(index + 1);
        });
    };
    run->next(0);
}

void AppDelegate::handleReopen()
{
    if (!coordinator()->hasWorkingWindow())
        coordinator()->showEditor();
}

void AppDelegate::handle(const SingleInstance::Request& request)
{
    using Action = SingleInstance::Action;
    switch (request.action) {
    case Action::open:
        if (request.files.isEmpty())
            handleReopen();
        else
            openFiles(request.files);
        break;
    case Action::quickCut: m_services->quickCutFiles(request.files); break;
    case Action::addToEditor: m_services->addFilesToEditor(request.files); break;
    case Action::preview: m_services->previewFiles(request.files); break;
    }
}

void AppDelegate::quit()
{
    coordinator()->quit();
}

void AppDelegate::willTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    coordinator()->shutdown();
}
