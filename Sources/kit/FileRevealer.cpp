/*
 * Asks the desktop's file manager over the session bus to show the file selected, without blocking
 * on the reply; the folder that holds it is opened instead when no session bus is connected or
 * when the call fails or times out. A folder that cannot be opened either is only written to the
 * debug log.
 */
#include "kit/FileRevealer.h"

#include "core/log/DebugLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileRevealer {

namespace {

void openFolder(const QString& path)
{
    // The folder holding the file: "/a/b/clip.mp4" gives "/a/b", with a relative path first
    // resolved against the current folder.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        debugLog(QStringLiteral("Could not open the folder %1").arg(folder));
}

} // namespace

void reveal(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    // After 5000 ms the call ends with an error, so a silent file manager also leads to the folder
    // fallback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The path is captured by copy because reveal has returned long before the reply arrives; the
    // watcher deletes itself once it has answered.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            openFolder(path);
        finished->deleteLater();
    });
}

} // namespace FileRevealer
