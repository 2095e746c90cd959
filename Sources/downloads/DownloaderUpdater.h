#pragma once

#include "core/downloads/DownloaderRelease.h"
#include "kit/BinaryManager.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class Preferences;

// The keeper of the application's own copy of yt-dlp: it knows the version in
// use, asks the release service for the newest release, and installs it only
// after its SHA-256 matches the release's checksum list and it runs and
// reports the release's version. Main thread only; the long operations are
// asynchronous, never fail, and report through state() and the debug log.
class DownloaderUpdater : public QObject {
    Q_OBJECT
public:
    struct State {
        enum class Kind { available, installing, installed, failed, idle, checking, upToDate };

        Kind kind = Kind::idle;
        std::optional<DownloaderRelease> release; // available
        QString text;                             // installing, installed: a version; failed: the message

        static State idle() { return {}; }
        static State checking() { return {Kind::checking, {}, {}}; }
        static State upToDate() { return {Kind::upToDate, {}, {}}; }
        static State available(const DownloaderRelease& release) { return {Kind::available, release, {}}; }
        static State installing(const QString& version) { return {Kind::installing, {}, version}; }
        static State installed(const QString& version) { return {Kind::installed, {}, version}; }
        static State failed(const QString& message) { return {Kind::failed, {}, message}; }

        bool operator==(const State& other) const = default;
    };

    struct Options {
        // Where the lookup of yt-dlp searches and where the copy is installed.
        BinaryManager::Places places = BinaryManager::Places::current();
        // The release asset to install.
        QString assetName = DownloaderRelease::buildAssetName();
        // A copy that does not answer "--version" in this time is taken as broken.
        int versionProbeTimeoutMs = 30000;
        // Requests that stall this long are given up.
        int requestTimeoutMs = 60000;
    };

    // Preference keys: the time of the last successful launch-time check, in
    // seconds since 1970; and the address of the release service's API host.
    static inline const QString lastCheckedKey = QStringLiteral("downloaderLastChecked");
    static inline const QString releaseServiceKey = QStringLiteral("downloader.releaseService");
    static inline const QString defaultReleaseService = QStringLiteral("https://api.github.com");
    static inline const QString latestReleasePath = QStringLiteral("/repos/yt-dlp/yt-dlp/releases/latest");
    static inline const QString stagingFileName = QStringLiteral("yt-dlp.download");
    // A copy older than this many days is stale.
    static constexpr qint64 staleAfterDays = 60;
    // The launch-time check runs at most once in this many seconds, unless the copy is stale.
    static constexpr double checkIntervalSeconds = 43200;

    explicit DownloaderUpdater(Preferences& preferences, QObject* parent = nullptr);
    DownloaderUpdater(Preferences& preferences, Options options, QObject* parent = nullptr);
    ~DownloaderUpdater() override;

    const State& state() const { return m_state; }
    // The version that the yt-dlp in use reports, once known.
    std::optional<QString> currentVersion() const { return m_currentVersion; }
    // Whether the version in use is more than 60 days old.
    bool isStale() const { return isStale(QDateTime::currentDateTimeUtc()); }
    bool isStale(const QDateTime& now) const;
    // Whether a check, an install or the launch-time upkeep is running; others are refused meanwhile.
    bool isBusy() const { return m_busy; }

    // The release service's latest-release endpoint, from the preferences.
    QUrl latestReleaseURL() const;
    QString installedDownloaderPath() const;
    QString stagingPath() const;

    // Re-reads currentVersion() from the yt-dlp the lookup finds; unchanged when there is none.
    QFuture<void> refreshCurrentVersion();
    // The launch-time upkeep: drops an installed copy older than the bundled one,
    // and checks and installs unless a check succeeded within 12 hours and the
    // copy is not stale. False when refused because other work was running.
    QFuture<bool> keepCurrent(const QDateTime& now);
    // Asks the release service for the newest release. False when refused.
    QFuture<bool> check();
    // Installs a release. False when refused. Taken by value: callers pass the
    // release held in state(), which the install replaces.
    QFuture<bool> install(DownloaderRelease release);
    // Finishes when no check, install or upkeep runs any more (at once when
    // none does).
    QFuture<void> whenIdle();

    // Addresses the keeper fetches from: https only; plain http only for the
    // loopback host.
    static bool isTrustedAddress(const QUrl& url);

signals:
    void stateChanged();
    void currentVersionChanged();
    void busyChanged();

private:
    QFuture<void> runCheck();
    QFuture<void> runInstall(DownloaderRelease release);
    QFuture<void> dropInstalledCopyIfBundledIsNewer();
    QFuture<std::optional<QString>> version(const QString& ofBinaryAt);
    QFuture<QByteArray> fetch(const QUrl& url, const QString& what, const QByteArray& accept = {});
    void writeStagingFile(const QByteArray& build);
    void failInstall(const QString& message);

    void setState(const State& state);
    void setCurrentVersion(const std::optional<QString>& version);
    bool begin(const char* operation);
    void end();

    Preferences& m_preferences;
    Options m_options;
    QNetworkAccessManager* m_network;
    State m_state;
    std::optional<QString> m_currentVersion;
    bool m_busy = false;
    // Set while the keeper goes: nothing new is started.
    bool m_closing = false;
    QList<std::shared_ptr<QPromise<void>>> m_idleWaiters;
};
