#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Decides which executable to run for yt-dlp and ffmpeg. It holds no state and
// caches nothing: every call searches again.
namespace BinaryManager {

enum class Binary { ytDlp, ffmpeg };

QString programName(Binary binary);

// Where the lookup searches; the defaults are the real places. Tests pass
// their own.
struct Places {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString applicationSupportFolder; // holds "Trimora/bin/yt-dlp"
    QString bundleFolder;             // the installation prefix (the executable's "..")
    QString resourcesFolder;          // "<prefix>/share/snapkeel"; empty when there is none
    QString whichProgram = QStringLiteral("/usr/bin/which");
    // A yt-dlp taken before every other one when it is executable; empty: none.
    QString standInDownloader;

    static Places current();
};

// Sets the stand-in yt-dlp that Places::current() hands out from now on.
// Called once, by the program's start, before any lookup.
void setStandInDownloader(const QString& path);

// The executable to run, or nothing. Blocks while "/usr/bin/which" runs.
std::optional<QString> path(Binary binary, const Places& places = Places::current());

// The yt-dlp inside the application's resources folder when it is executable.
std::optional<QString> bundledDownloaderPath(const Places& places = Places::current());

// The application's own installed copy of yt-dlp (it may not exist).
QString installedDownloaderPath(const Places& places = Places::current());

} // namespace BinaryManager
