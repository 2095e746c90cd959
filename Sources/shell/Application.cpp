#include "shell/Application.h"

#include "shell/AppDelegate.h"
#include "shell/QuitSignals.h"
#include "shell/SingleInstance.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/BinaryManager.h"
#include "kit/Symbols.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {
// How long the program, its work done, lets loose pieces of work finish.
constexpr int stragglersGraceMs = 250;
} // namespace

int runSnapkeel(int argc, char* argv[], const LaunchOptions& options)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    QApplication::setApplicationVersion(QStringLiteral(SNAPKEEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("snapkeel"));
    QApplication::setWindowIcon(Symbols::applicationIcon());

    int code = 0;
    {
        const SingleInstance::Request request =
            SingleInstance::parseArguments(QApplication::arguments().mid(1), QDir::currentPath());
        SingleInstance instance;
        if (options.joinsRunningInstance && !instance.listen() && instance.sendToRunning(request))
            return 0; // the running instance took the files
        if (options.standInDownloader)
            BinaryManager::setStandInDownloader(*options.standInDownloader);

        AppDelegate delegate(options);
        QObject::connect(&instance, &SingleInstance::requestReceived, &delegate, &AppDelegate::handle);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
        const QuitSignals quitSignals([&delegate] { delegate.quit(); });
        delegate.didFinishLaunching();
        if (options.afterLaunch)
            options.afterLaunch(delegate.coordinator());
        if (!request.files.isEmpty())
            delegate.handle(request);
        code = app.exec();
    }
    // Every window and engine is gone and everything is saved. A piece of
    // work nobody waits for any more (a recogniser's model still loading, a
    // player shutting down) can take seconds on a busy machine; the program
    // does not stay for it, nor for the teardown of the libraries it uses.
    if (!Async::endStragglers(stragglersGraceMs)) {
        debugLog(QStringLiteral("ended without waiting for work nobody needs any more"));
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
