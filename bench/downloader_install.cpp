// Measures the downloader keeper: one check and install of a build the size of
// the real Linux yt-dlp (about 35 MB) from a server on 127.0.0.1, held and
// hashed in memory, and the pure release rules on their own.
#include "core/downloads/DownloaderRelease.h"
#include "downloads/DownloaderUpdater.h"
#include "kit/Preferences.h"

#include "LocalHttpServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// ru_maxrss is a peak in kilobytes on Linux, so this value never goes down over the run.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the event loop in 10 ms steps until the future finishes.
template <typename T> void wait(const QFuture<T>& future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long atStart = peakKilobytes();
    QTemporaryDir root;
    // The state folder is inside the temporary root and is set before the updater is made.
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.path() + QStringLiteral("/state")));

    const QString version = QStringLiteral("2025.10.22");
    // The build is a shell script that prints the version and exits; it is padded with '#' bytes
    // to 35 MiB after the header.
    QByteArray build = "#!/bin/sh\necho " + version.toUtf8() + "\nexit 0\n";
    const qsizetype header = build.size();
    build.resize(header + 35 * 1024 * 1024);
    std::fill(build.begin() + header, build.end(), '#');
    // The hex SHA-256 of the whole padded build, served in the sums file.
    const QByteArray digest = QCryptographicHash::hash(build, QCryptographicHash::Sha256).toHex();

    LocalHttpServer server;
    const auto serve = [&server](const QString& path, const QByteArray& body) {
        LocalHttpServer::Response response;
        response.body = body;
        server.serve(path, response);
    };
    // A release listing two assets, the build and its sums file, whose download URLs point at the
    // local server.
    const QJsonArray assets{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("yt-dlp_linux")},
                    {QStringLiteral("browser_download_url"), server.url(QStringLiteral("/b")).toString()}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("SHA2-256SUMS")},
                    {QStringLiteral("browser_download_url"), server.url(QStringLiteral("/s")).toString()}}};
    serve(DownloaderUpdater::latestReleasePath,
          QJsonDocument(QJsonObject{{QStringLiteral("tag_name"), version}, {QStringLiteral("assets"), assets}}).toJson());
    // The sums file uses the "hex, two spaces, asset name" layout for one line.
    serve(QStringLiteral("/s"), digest + "  yt-dlp_linux\n");
    serve(QStringLiteral("/b"), build);

    Preferences settings(root.path() + QStringLiteral("/p.ini"));
    // Points the release service at the local server.
    settings.setValue(DownloaderUpdater::releaseServiceKey, server.url().toString());
    DownloaderUpdater::Options options;
    // The environment is empty except for a PATH that holds only the temporary root.
    options.places.environment = QProcessEnvironment();
    options.places.environment.insert(QStringLiteral("PATH"), root.path());
    options.places.applicationSupportFolder = root.path() + QStringLiteral("/support");
    options.places.resourcesFolder.clear();
    options.assetName = QStringLiteral("yt-dlp_linux");
    DownloaderUpdater updater(settings, options);

    const long beforeInstall = peakKilobytes();
    QElapsedTimer clock;
    clock.start();
    wait(updater.check());
    const qint64 checkMs = clock.restart();
    // The install takes the release out of the state that the check left, so it needs the check to
    // have found one.
    wait(updater.install(*DownloaderUpdater::State(updater.state()).release));
    const qint64 installMs = clock.elapsed();
    // Peak memory above the start is shown in MB. The earlier peak is taken before the install but
    // after the bench built its own 35 MiB copy.
    std::printf("check: %lld ms; install of a %lld MB build: %lld ms (%s); peak memory %ld MB above start "
                "(%ld MB before the install, the bench's own copy of the build included)\n",
                static_cast<long long>(checkMs), static_cast<long long>(build.size() >> 20),
                static_cast<long long>(installMs),
                updater.state().kind == DownloaderUpdater::State::Kind::installed ? "installed" : "FAILED",
                (peakKilobytes() - atStart) / 1024, (beforeInstall - atStart) / 1024);

    clock.restart();
    qint64 hashes = 0;
    // Hashes the build over and over for one second and divides by the count to get the average
    // time per hash.
    while (clock.elapsed() < 1000) {
        QCryptographicHash::hash(build, QCryptographicHash::Sha256);
        ++hashes;
    }
    std::printf("SHA-256 of the build: %.1f ms\n", static_cast<double>(clock.elapsed()) / hashes);

    QString sums;
    // Forty other lines come before the wanted asset, making 41 lines in all, so the lookup has to
    // pass all of them.
    for (int i = 0; i < 40; ++i)
        sums += QString::fromLatin1(digest) + QStringLiteral("  yt-dlp_other_%1\n").arg(i);
    sums += QString::fromLatin1(digest) + QStringLiteral("  yt-dlp_linux\n");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    constexpr int rounds = 20000;
    clock.restart();
    int found = 0;
    for (int i = 0; i < rounds; ++i)
        found += DownloaderRelease::checksum(QStringLiteral("yt-dlp_linux"), sums) ? 1 : 0;
    const double checksumUs = static_cast<double>(clock.nsecsElapsed()) / rounds / 1000.0;
    clock.restart();
    qint64 total = 0;
    for (int i = 0; i < rounds; ++i) {
        total += DownloaderRelease::isNewer(QStringLiteral("2025.10.22"), QStringLiteral("2025.9.30")) ? 1 : 0;
        // An age of nullopt counts as 0; total is printed so the results are used.
        total += DownloaderRelease::ageInDays(QStringLiteral("2025.10.22"), now).value_or(0);
    }
    const double rulesUs = static_cast<double>(clock.nsecsElapsed()) / rounds / 1000.0;
    std::printf("checksum lookup in a 41-line list: %.2f us (%d found); version compare + age: %.2f us (%lld)\n",
                checksumUs, found, rulesUs, static_cast<long long>(total));
    return 0;
}
