/*
 * Connects the demo mode to the program's start-up and offers helpers the scripts share. prepare()
 * runs first and makes the demo folder and the library location. launchOptions() then shapes the
 * launch and hands over run(), which the launcher calls once launching has finished. run() builds
 * a DemoRun that the coordinator owns and queues the chosen scenario on the event loop.
 * showPopover keeps track of its window through a guarded pointer that empties itself when that
 * window is deleted.
 */
#include "demo/DemoDriver.h"

#include "demo/DemoEnvironment.h"
#include "demo/DemoMode.h"
#include "demo/DemoRun.h"
#include "demo/DemoScenarios.h"
#include "demo/SyntheticDrag.h"
#include "demo/WindowPicture.h"
#include "core/log/DebugLog.h"
#include "shell/AppCoordinator.h"
#include "shell/PopoverView.h"
#include "kit/Preferences.h"
#include "kit/Theme.h"
#include "kit/WindowPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

namespace DemoDriver {

namespace {
// Guarded pointer to the last popover window; it reads null once the window is gone, so deleting
// it again does nothing.
QPointer<QWidget> popoverWindow;
}

bool prepare()
{
    const DemoEnvironment environment = DemoEnvironment::fromProcess();
    const std::optional<QString> folder = environment.folder();
    // No TRIMORA_DEMO_DIR means an ordinary start, which needs nothing prepared.
    if (!folder)
        return true;
    // The isDir check makes sure the path really ends up as a folder before anything is written
    // into it.
    if (!QDir().mkpath(*folder) || !QFileInfo(*folder).isDir()) {
        std::fprintf(stderr, "snapkeel: cannot create the demo folder %s\n", qPrintable(*folder));
        return false;
    }
    // This is set in the process environment so the library, read later during start-up, uses the
    // private folder; a TRIMORA_LIBRARY_DIR that is already set wins.
    if (!environment.has(QStringLiteral("TRIMORA_LIBRARY_DIR"))) {
        const QString library = QDir(*folder).filePath(QStringLiteral("library"));
        qputenv("TRIMORA_LIBRARY_DIR", QFile::encodeName(library));
    }
    return true;
}

LaunchOptions launchOptions()
{
    const DemoEnvironment environment = DemoEnvironment::fromProcess();
    LaunchOptions options;
    // Outside demo mode the default options stand unchanged.
    if (!DemoMode::isEnabled())
        return options;
    options.joinsRunningInstance = false;
    options.storesPreferences = false;
    const QString releaseService = QStringLiteral("TRIMORA_DEMO_RELEASE_SERVICE");
    if (environment.has(releaseService))
        options.fixedPreferences.insert(Preferences::releaseServiceAddress, environment.value(releaseService));
    options.routineLaunch = false;
    options.mutesPlayers = true;
    options.hidesWindows = DemoMode::isHidden();
    const QString downloader = QStringLiteral("TRIMORA_DEMO_DOWNLOADER");
    if (environment.has(downloader))
        options.standInDownloader = environment.value(downloader);
    // This callback is how run() gets its coordinator once launching is done.
    options.afterLaunch = [](AppCoordinator* coordinator) { run(coordinator); };
    return options;
}

DemoRun* run(AppCoordinator* coordinator)
{
    debugLog(QStringLiteral("[demo] demo mode: the launch opens no window"));
    DemoEnvironment environment = DemoEnvironment::fromProcess();
    const std::optional<QString> folder = environment.folder();
    if (!folder)
        return nullptr;
    QDir().mkpath(*folder);
    if (const auto appearance = environment.appearance())
        QApplication::setPalette(*appearance == DemoEnvironment::Appearance::light
                                     ? QApplication::style()->standardPalette()
                                     : Theme::darkPalette());
    const DemoEnvironment::Scenario chosen = environment.scenario();
    // Only the guided tour honours TRIMORA_DEMO_QUIT, and only when its value is exactly "1".
    const bool quits = chosen == DemoEnvironment::Scenario::tour &&
                       environment.value(QStringLiteral("TRIMORA_DEMO_QUIT")) == QLatin1String("1");
    // The scenario was chosen before the environment is moved into the run; with the coordinator
    // as parent, the run is deleted along with it.
    auto* demo = new DemoRun(coordinator, *folder, std::move(environment), coordinator);
    debugLog(QStringLiteral("[demo] folder ") + *folder);
    // The application quits only when the run ends ok; a failed tour leaves it open.
    if (quits)
        demo->onEnded = [](bool ok) {
            if (ok)
                QCoreApplication::quit();
        };
    // Started from the event loop, so launching finishes first.
    QPointer<DemoRun> guard(demo);
    // The queued lambda checks the guard first, so a run deleted before the event loop reaches it
    // starts nothing.
    QMetaObject::invokeMethod(
        demo,
        [guard, chosen] {
            if (guard)
                guard->start(DemoScenarios::forScenario(chosen), DemoEnvironment::name(chosen));
        },
        Qt::QueuedConnection);
    return demo;
}

bool snapshot(QWidget* window, const QString& path)
{
    return WindowPicture::write(window, path);
}

QWidget* showPopover(AppCoordinator* coordinator)
{
    delete popoverWindow.data();
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Snapkeel"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PopoverView(coordinator, [] {}));
    window->adjustSize();
    window->move(40, 400);
    // The window has no parent, so this connection is what deletes it when the coordinator goes
    // away.
    QObject::connect(coordinator, &QObject::destroyed, window, [window] { delete window; });
    if (DemoMode::isHidden()) {
        WindowPresenter::present(window, WindowPresenter::Visibility::hidden);
    } else {
        window->show();
        window->raise();
    }
    popoverWindow = window;
    return window;
}

QFuture<void> drag(QWidget* window, QPointF point, qreal byX)
{
    return SyntheticDrag::drag(window, point, byX);
}

} // namespace DemoDriver
