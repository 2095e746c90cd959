#include "shell/Application.h"

#include "shell/AppDelegate.h"
#include "shell/QuitSignals.h"
#include "shell/SingleInstance.h"
#include "kit/BinaryManager.h"
#include "kit/Symbols.h"

#include <QApplication>
#include <QDir>

int runSnapkeel(int argc, char* argv[], const LaunchOptions& options)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    QApplication::setApplicationVersion(QStringLiteral(SNAPKEEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("snapkeel"));
    QApplication::setWindowIcon(Symbols::applicationIcon());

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
    return app.exec();
}
