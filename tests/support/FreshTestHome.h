#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Points HOME, the XDG folders and the temporary folder of this test process
// at new folders under root, so tests never touch the real user's files and
// never see each other's scratch folders. Header-only: the core-only checked
// build uses it without the rest of the support library.
inline void useFreshTestHome(const QString& root)
{
    const auto setFolder = [&root](const char* variable, const QString& sub) {
        const QString path = root + sub;
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    };
    setFolder("HOME", QString());
    setFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    setFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
    setFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
    setFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    setFolder("TMPDIR", QStringLiteral("/tmp"));
    QDir().mkpath(root + QStringLiteral("/Downloads"));
}
