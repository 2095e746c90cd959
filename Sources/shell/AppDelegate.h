#pragma once

#include "shell/LaunchOptions.h"
#include "shell/SingleInstance.h"
#include "kit/Async.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class AppCoordinator;
class FinderServices;
class MenuBarController;
class Preferences;
class QuitRequests;

// Builds the long-lived object graph (the tray controller and, inside it, the
// coordinator), runs the launch sequence, takes files opened on the
// application and the desktop entry's actions, reopens, and shuts the
// coordinator down at quit.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Delay of the launch-time Clip Editor.
    static constexpr int editorDelayMs = 400;

    explicit AppDelegate(const LaunchOptions& options = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    MenuBarController* menuBar() const { return m_menuBar; }
    AppCoordinator* coordinator() const;
    FinderServices* services() const { return m_services; }

    void didFinishLaunching();
    // Adopts the files in order and previews the last one adopted; when none
    // could be taken, one alert gives the reason for each.
    void openFiles(const QStringList& paths);
    // Opens the Clip Editor unless a working window is open.
    void handleReopen();
    // A request from the command line or from a second start.
    void handle(const SingleInstance::Request& request);
    // The one quit, which no window can refuse (the coordinator's).
    void quit();
    void willTerminate();

private:
    LaunchOptions m_options;
    Preferences* m_preferences;
    MenuBarController* m_menuBar;
    FinderServices* m_services = nullptr;
    // Ctrl+Q anywhere and quits asked of Qt, from creation on.
    QuitRequests* m_quitRequests;
    bool m_terminated = false;
    // The launch's own background work (the font cache), called off and
    // waited for when the delegate goes.
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
    Async::Jobs m_launchJobs;
};
