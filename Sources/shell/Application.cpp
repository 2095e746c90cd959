#include "shell/Application.h"

#include "shell/AppDelegate.h"
#include "shell/QuitSignals.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int runSnapkeel(int argc, char* argv[])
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
    if (!instance.listen() && instance.sendToRunning(request))
        return 0; // the running instance took the files

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::requestReceived, &delegate, &AppDelegate::handle);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::willTerminate);
    const QuitSignals quitSignals;
    delegate.didFinishLaunching();
    if (!request.files.isEmpty())
        delegate.handle(request);
    return app.exec();
}
