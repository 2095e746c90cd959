#include "shell/Application.h"

#include "shell/AppDelegate.h"
#include "shell/QuitSignals.h"
#include "shell/SingleInstance.h"
#include "shell/kit/DemoMode.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int runSnapkeel(int argc, char* argv[], const std::function<void(AppCoordinator*)>& demoEntry)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    QApplication::setApplicationVersion(QStringLiteral(SNAPKEEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("snapkeel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("snapkeel")));

    const SingleInstance::Request request =
        SingleInstance::parseArguments(QApplication::arguments().mid(1), QDir::currentPath());
    SingleInstance instance;
    // A demo run is a process of its own: it never hands over to a running one.
    const bool demo = DemoMode::isEnabled();
    if (!demo && !instance.listen() && instance.sendToRunning(request))
        return 0; // the running instance took the files

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::requestReceived, &delegate, &AppDelegate::handle);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
    const QuitSignals quitSignals;
    delegate.didFinishLaunching();
    if (demo && demoEntry)
        demoEntry(delegate.coordinator());
    if (!request.files.isEmpty())
        delegate.handle(request);
    return app.exec();
}
