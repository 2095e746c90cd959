#include "kit/BinaryManager.h"

#include "core/common/StorageName.h"
#include "core/log/DebugLog.h"
#include "kit/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace BinaryManager {

namespace {

// True only for a regular file with execute permission; a directory or a missing path gives false.
bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Plain concatenation: an empty resourcesFolder would yield "/bin/<name>", so callers check for an
// empty folder first.
QString resourceBinPath(const Places& places, const QString& name)
{
    return places.resourcesFolder + QStringLiteral("/bin/") + name;
}

} // namespace

QString programName(Binary binary)
{
    // Any value other than ytDlp maps to ffmpeg.
    return binary == Binary::ytDlp ? QStringLiteral("yt-dlp") : QStringLiteral("ffmpeg");
}

namespace {
// Read by Places::current() on each call, so a value set later reaches only Places built after it.
QString standIn;
}

void setStandInDownloader(const QString& path)
{
    standIn = path;
}

Places Places::current()
{
    Places places;
    places.standInDownloader = standIn;
    places.applicationSupportFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a QCoreApplication instance the bundle and resources folders stay empty, so lookups
    // skip the resources folder.
    const QString exeFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeFolder.isEmpty()) {
        // Example: an executable in /opt/app/bin gives bundle /opt/app and resources
        // /opt/app/share/snapkeel, the latter kept only if that directory exists.
        places.bundleFolder = QDir::cleanPath(exeFolder + QStringLiteral("/.."));
        const QString resources = places.bundleFolder + QStringLiteral("/share/snapkeel");
        if (QFileInfo(resources).isDir())
            places.resourcesFolder = resources;
    }
    return places;
}

QString installedDownloaderPath(const Places& places)
{
    // Built even when applicationSupportFolder is empty; path() still checks executability before
    // using it.
    return places.applicationSupportFolder + QLatin1Char('/') + StorageName::folder + QStringLiteral("/bin/yt-dlp");
}

std::optional<QString> bundledDownloaderPath(const Places& places)
{
    if (places.resourcesFolder.isEmpty())
        return std::nullopt;
    const QString path = resourceBinPath(places, programName(Binary::ytDlp));
    if (isExecutableFile(path))
        return path;
    return std::nullopt;
}

std::optional<QString> path(Binary binary, const Places& places)
{
    const QString name = programName(binary);

    if (binary == Binary::ytDlp) {
        if (!places.standInDownloader.isEmpty() && isExecutableFile(places.standInDownloader))
            return places.standInDownloader;
        const QString installed = installedDownloaderPath(places);
        if (isExecutableFile(installed))
            return installed;
    }

    debugLog(QStringLiteral("Looking for binary: ") + name);
    debugLog(QStringLiteral("Bundle path: ") + places.bundleFolder);
    debugLog(QStringLiteral("Resource path: ")
             + (places.resourcesFolder.isEmpty() ? QStringLiteral("nil") : places.resourcesFolder));

    // The resource lookup: the program in the resources folder's "bin".
    const QString resource = places.resourcesFolder.isEmpty() ? QString() : resourceBinPath(places, name);
    if (!resource.isEmpty() && QFileInfo::exists(resource)) {
        debugLog(QStringLiteral("Found via Bundle API: ") + resource);
        if (isExecutableFile(resource)) {
            debugLog(QStringLiteral("Binary is executable, using: ") + resource);
            return resource;
        }
        debugLog(QStringLiteral("Binary exists but is NOT executable: ") + resource);
    } else {
        debugLog(QStringLiteral("Bundle API lookup failed for ") + name + QStringLiteral(" in subdirectory 'bin'"));
    }

    if (!places.resourcesFolder.isEmpty()) {
        const QString direct = QDir(places.resourcesFolder).filePath(QStringLiteral("bin/") + name);
        debugLog(QStringLiteral("Trying direct path: ") + direct);
        if (isExecutableFile(direct)) {
            debugLog(QStringLiteral("Binary is executable at direct path, using: ") + direct);
            return direct;
        }
        debugLog(QStringLiteral("Direct path check failed, file exists: ")
                 + (QFileInfo::exists(direct) ? QStringLiteral("true") : QStringLiteral("false")));
    }

    debugLog(QStringLiteral("Falling back to PATH lookup for ") + name);
    // Runs which with the Places environment, whose PATH decides the hit, for up to 10 seconds;
    // only its trimmed standard output counts, not its exit code, and empty output falls through
    // to not found.
    const ProcessResult which = ChildProcess::run(places.whichProgram, {name}, 10000, places.environment);
    if (which.failedToStart) {
        debugLog(QStringLiteral("PATH lookup failed: ") + which.errorString);
    } else {
        const QString found = QString::fromUtf8(which.standardOutput).trimmed();
        if (!found.isEmpty()) {
            debugLog(QStringLiteral("Found via PATH: ") + found);
            return found;
        }
    }

    debugLog(QStringLiteral("Binary NOT FOUND anywhere: ") + name);
    return std::nullopt;
}

} // namespace BinaryManager
