#include "shell/Application.h"

#include "log/DebugLog.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int runSnapkeel(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapkeel"));
    QApplication::setOrganizationName(QStringLiteral("Snapkeel"));
    QApplication::setApplicationVersion(QStringLiteral(SNAPKEEL_VERSION));
    // Closing the last window leaves the application running (tray, menu).
    QApplication::setQuitOnLastWindowClosed(false);

    debugLog(QStringLiteral("Snapkeel launched"));

    QMainWindow editor;
    editor.setWindowTitle(QStringLiteral("Clip Editor"));
    editor.resize(1100, 700);
    QTimer::singleShot(400, &editor, [&editor] { editor.show(); });

    return app.exec();
}
