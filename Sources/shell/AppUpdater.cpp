/*
 * Reports the application's version from the application object, returning "unknown" in its place
 * when that text is empty.
 */
#include "shell/AppUpdater.h"

#include <QCoreApplication>

AppUpdater::AppUpdater(QObject* parent) : QObject(parent) {}

QString AppUpdater::version() const { return versionText(QCoreApplication::applicationVersion()); }

QString AppUpdater::versionText(const QString& applicationVersion)
{
    // Any non-empty text passes through unchanged, so "1.2" stays "1.2".
    return applicationVersion.isEmpty() ? QStringLiteral("unknown") : applicationVersion;
}
