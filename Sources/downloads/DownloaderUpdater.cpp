/*
 * Keeps the application's own copy of yt-dlp current: it learns the version in use by running a
 * found copy with "--version", fetches the latest release record and the release's files over
 * checked addresses, and installs a build only after its SHA-256 matches the checksum list and the
 * staged copy reports the release's version. check(), install() and keepCurrent() share one busy
 * flag through begin() and end(), so only one runs at a time and whenIdle() waiters are finished
 * when it drops. Every continuation runs with this object as its context, and m_closing stops new
 * probes and fetches once destruction begins.
 */
#include "downloads/DownloaderUpdater.h"

#include "core/common/AtomicFile.h"
#include "core/downloads/FetchFailure.h"
#include "core/downloads/UpdateError.h"
#include "core/log/DebugLog.h"
#include "kit/Async.h"
#include "kit/ChildProcess.h"
#include "kit/Preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Fixed sentences for install failures. noChecksumsMessage is also shown when the build's own
// address does not parse, since both addresses are checked together.
const QString noChecksumsMessage = QStringLiteral("This release has no checksum list, so it cannot be verified.");
const QString notMentionedMessage = QStringLiteral("The release's checksum list does not mention the Linux build.");
const QString mismatchMessage =
    QStringLiteral("The download did not match its published checksum and was discarded.");
const QString badStartMessage = QStringLiteral("The new downloader did not start correctly and was discarded.");

// A folder, or a file without an execute bit, counts as no copy, so
// dropInstalledCopyIfBundledIsNewer leaves such a path alone.
bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// An address that parses as a whole address with a scheme and a host.
std::optional<QUrl> usableAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// A file of the release service that could not be fetched: the install's
// sentence names the file, a check words it for itself.
class FetchError : public UpdateError {
public:
    // The base message uses the install's wording, while the kept failure lets runCheck build the
    // check's own sentence from the same cause.
    FetchError(const FetchFailure& failure, const QString& what)
        : UpdateError(failure.downloadSentence(what)), m_failure(failure)
    {
    }
    const FetchFailure& failure() const { return m_failure; }

private:
    FetchFailure m_failure;
};

// What the network library's error says, as a cause the user can read.
FetchFailure::Cause causeOf(QNetworkReply::NetworkError error)
{
    // Any error not listed, such as content or protocol errors, becomes noAnswer. An abort for an
    // insecure redirect also ends as OperationCanceledError, but fetch tests its own flag before
    // it consults this mapping.
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownProxyError:
        return FetchFailure::Cause::unreachable;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer time-out ends a request this way
        return FetchFailure::Cause::timedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return FetchFailure::Cause::insecureConnection;
    default:
        return FetchFailure::Cause::noAnswer;
    }
}

// AppError subclasses carry their own readable description; any other exception falls back to
// what(), decoded from the local 8-bit encoding.
QString describe(const std::exception& error)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->errorDescription();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// The network manager is parented to this object, so every reply it creates is a descendant that
// the destructor can find and abort.
DownloaderUpdater::DownloaderUpdater(Preferences& preferences, Options options, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_options(std::move(options)), m_network(new QNetworkAccessManager(this))
{
}

DownloaderUpdater::DownloaderUpdater(Preferences& preferences, QObject* parent)
    : DownloaderUpdater(preferences, Options(), parent)
{
}

DownloaderUpdater::~DownloaderUpdater()
{
    // Running downloads and version probes end here, while this object is
    // still whole: their continuations on it are dropped, and whoever waits
    // on a check or an install hears that it ended, rather than a job
    // finishing later into a dead object. What they would start next is not
    // started.
    m_closing = true;
    // Each reply is a child of m_network, so this reaches every request that is still running.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>())
        reply->abort();
    // version() parents each probe process to this object, so deleting the direct children ends
    // every probe still running.
    qDeleteAll(findChildren<ChildProcess*>(Qt::FindDirectChildrenOnly));
    // The list is swapped out before finishing, so a waiter's continuation that calls whenIdle()
    // cannot change the list being iterated.
    const auto waiters = std::exchange(m_idleWaiters, {});
    for (const auto& waiter : waiters)
        waiter->finish();
}

bool DownloaderUpdater::isStale(const QDateTime& now) const
{
    // An unknown version is never reported as stale.
    if (!m_currentVersion)
        return false;
    const std::optional<qint64> age = DownloaderRelease::ageInDays(*m_currentVersion, now);
    // ageInDays may give no age for the version, which counts as not stale. An age of 61 days is
    // stale; 60 is not.
    return age && *age > staleAfterDays;
}

QUrl DownloaderUpdater::latestReleaseURL() const
{
    QString service = m_preferences.value(releaseServiceKey, defaultReleaseService).toString().trimmed();
    while (service.endsWith(u'/'))
        service.chop(1);
    return QUrl(service + latestReleasePath);
}

QString DownloaderUpdater::installedDownloaderPath() const
{
    return BinaryManager::installedDownloaderPath(m_options.places);
}

QString DownloaderUpdater::stagingPath() const
{
    // The staging file sits in the same folder as the installed copy, so the later rename stays on
    // one file system and can replace the copy in one step.
    return QFileInfo(installedDownloaderPath()).absolutePath() + QLatin1Char('/') + stagingFileName;
}

bool DownloaderUpdater::isTrustedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

void DownloaderUpdater::setState(const State& state)
{
    // State compares all of its fields, so stateChanged is emitted only on a real change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void DownloaderUpdater::setCurrentVersion(const std::optional<QString>& version)
{
    if (m_currentVersion == version)
        return;
    m_currentVersion = version;
    emit currentVersionChanged();
}

bool DownloaderUpdater::begin(const char* operation)
{
    // A refused call is only logged. The public entry point then returns a ready false future
    // without touching state.
    if (m_busy) {
        debugLog(QStringLiteral("downloader ") + QLatin1String(operation)
                 + QStringLiteral(" refused: another check or install is running"));
        return false;
    }
    // Each accepted call must be paired with exactly one end(); every public entry point runs it
    // in its last continuation.
    m_busy = true;
    emit busyChanged();
    return true;
}

void DownloaderUpdater::end()
{
    m_busy = false;
    emit busyChanged();
    // Swapped out before finishing, for the same reason as in the destructor.
    const auto waiters = std::exchange(m_idleWaiters, {});
    for (const auto& waiter : waiters)
        waiter->finish();
}

QFuture<void> DownloaderUpdater::whenIdle()
{
    // Nothing is running, so the future is ready at once.
    if (!m_busy)
        return QtFuture::makeReadyFuture();
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    m_idleWaiters.append(waiter);
    return waiter->future();
}

QFuture<std::optional<QString>> DownloaderUpdater::version(const QString& ofBinaryAt)
{
    // After closing starts, the answer is the same as for a copy that did not report a version.
    if (m_closing)
        return QtFuture::makeReadyFuture(std::optional<QString>());
    // The process is parented to this object so the destructor can delete it; otherwise the
    // continuation frees it with deleteLater.
    auto* process = new ChildProcess(ofBinaryAt, {QStringLiteral("--version")}, this);
    process->setTimeout(m_options.versionProbeTimeoutMs);
    process->setKeepOutput(true);
    // The continuation is tied to this object, so it is dropped if the updater is destroyed first.
    // Output is trimmed, so "1.2.3\n" gives "1.2.3", and blank output counts as no version.
    return process->start().then(this, [process, ofBinaryAt](const ProcessResult& result) -> std::optional<QString> {
        process->deleteLater();
        if (result.timedOut)
            debugLog(QStringLiteral("downloader did not report its version in time: ") + ofBinaryAt);
        if (!result.succeeded())
            return std::nullopt;
        const QString text = QString::fromUtf8(result.standardOutput).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    });
}

QFuture<QByteArray> DownloaderUpdater::fetch(const QUrl& url, const QString& what, const QByteArray& accept)
{
    // A closing updater starts no request and fails the future with CancelledError instead.
    if (m_closing)
        return Async::failed<QByteArray>(CancelledError());
    // The address is checked before any request is sent, so a plain http host gives
    // insecureAddress without network traffic.
    if (!isTrustedAddress(url))
        return Async::failed<QByteArray>(FetchError({FetchFailure::Cause::insecureAddress, url.host(), 0}, what));

    QNetworkRequest request(url);
    // Under this policy each redirect waits for redirectAllowed, which the redirected handler
    // below emits only for trusted targets. Ten hops at most are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(m_options.requestTimeoutMs);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept);

    // The promise is shared with the finished handler, which fills it after this function has
    // returned its future.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QNetworkReply* reply = m_network->get(request);
    // A flag is needed because abort() leaves only OperationCanceledError behind, which causeOf
    // would report as a time-out.
    auto insecureRedirect = std::make_shared<bool>(false);

    // Release files are served from other hosts; follow only to secure addresses.
    connect(reply, &QNetworkReply::redirected, reply, [reply, insecureRedirect](const QUrl& target) {
        // The target is resolved against the reply's current address, so a relative redirect is
        // judged by its full address.
        if (isTrustedAddress(reply->url().resolved(target))) {
            emit reply->redirectAllowed();
        } else {
            *insecureRedirect = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, promise, what, url, insecureRedirect] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        std::optional<FetchFailure> failure;
        // Failures are tested in order: insecure redirect first, then an HTTP status outside
        // 200–299 (a 404 gives status with 404), then a network error, then no HTTP status at all.
        // The status comes before the reply's error, so the user sees the code.
        if (*insecureRedirect)
            failure = FetchFailure{FetchFailure::Cause::insecureRedirect, url.host(), 0};
        else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            failure = FetchFailure{FetchFailure::Cause::status, url.host(), status.toInt()};
        else if (reply->error() != QNetworkReply::NoError)
            failure = FetchFailure{causeOf(reply->error()), url.host(), 0};
        else if (!status.isValid())
            failure = FetchFailure{FetchFailure::Cause::noAnswer, url.host(), 0};
        if (!failure) {
            promise->addResult(reply->readAll());
        } else {
            // The network library's words are for the log; the user reads the cause.
            if (reply->error() != QNetworkReply::NoError)
                debugLog(QStringLiteral("downloader: fetching ") + url.toString() + QStringLiteral(" failed: ")
                         + reply->errorString());
            // The FetchError holds `what`, so the message names the file that failed, such as the
            // checksum list.
            promise->setException(std::make_exception_ptr(FetchError(*failure, what)));
        }
        promise->finish();
    });
    return promise->future();
}

QFuture<void> DownloaderUpdater::refreshCurrentVersion()
{
    // Finding the program may search PATH with a child process, which the
    // window's thread does not wait on.
    const auto find = [places = m_options.places] { return BinaryManager::path(BinaryManager::Binary::ytDlp, places); };
    // The path lookup runs on a background thread and the version probe back on this object's
    // thread. unwrap() flattens the nested future, and a missing copy leaves currentVersion()
    // unchanged.
    return Async::background(find)
        .then(this,
              [this](const std::optional<QString>& path) {
                  if (!path)
                      return QtFuture::makeReadyFuture();
                  return version(*path).then(this,
                                             [this](const std::optional<QString>& found) { setCurrentVersion(found); });
              })
        .unwrap();
}

QFuture<void> DownloaderUpdater::dropInstalledCopyIfBundledIsNewer()
{
    const QString installed = installedDownloaderPath();
    const std::optional<QString> bundled = BinaryManager::bundledDownloaderPath(m_options.places);
    // There is nothing to compare unless the installed path holds an executable file and a bundled
    // copy is found.
    if (!isExecutableFile(installed) || !bundled)
        return QtFuture::makeReadyFuture();

    return version(installed)
        .then(this,
              [this, bundled](const std::optional<QString>& installedVersion) {
                  // An installed copy that does not report its version is kept.
                  if (!installedVersion)
                      return QtFuture::makeReadyFuture();
                  return version(*bundled).then(this, [this, installedVersion](
                                                          const std::optional<QString>& bundledVersion) {
                      // Only a strictly newer bundled version removes the installed copy; equal
                      // versions keep it.
                      if (!bundledVersion || !DownloaderRelease::isNewer(*bundledVersion, *installedVersion))
                          return;
                      QFile::remove(installedDownloaderPath());
                      debugLog(QStringLiteral("removed updated downloader ") + *installedVersion
                               + QStringLiteral(": the app now carries ") + *bundledVersion);
                  });
              })
        .unwrap();
}

QFuture<bool> DownloaderUpdater::check()
{
    // The future gives true once the check has run, even when it failed, because runCheck handles
    // its own failures in onFailed.
    if (!begin("check"))
        return QtFuture::makeReadyFuture(false);
    return runCheck().then(this, [this] {
        end();
        return true;
    });
}

QFuture<void> DownloaderUpdater::runCheck()
{
    setState(State::checking());
    // The version is probed only when it is not known yet.
    QFuture<void> known = m_currentVersion ? QtFuture::makeReadyFuture() : refreshCurrentVersion();
    return known
        .then(this,
              [this] {
                  return fetch(latestReleaseURL(), QStringLiteral("the release record"),
                               QByteArrayLiteral("application/vnd.github+json"));
              })
        .unwrap()
        .then(this,
              [this](const QByteArray& body) {
                  const DownloaderRelease release = DownloaderRelease::parse(body, m_options.assetName);
                  // When the version in use is unknown, any release counts as available.
                  if (!m_currentVersion || DownloaderRelease::isNewer(release.version, *m_currentVersion))
                      setState(State::available(release));
                  else
                      setState(State::upToDate());
              })
        .onFailed(this, [this](const std::exception& error) {
            // A fetch failure and a parse failure each get a worded cause; anything else is logged
            // and shown as a generic sentence.
            if (const auto* fetch = dynamic_cast<const FetchError*>(&error))
                setState(State::failed(fetch->failure().checkSentence()));
            else if (const auto* parse = dynamic_cast<const DownloaderRelease::ParseError*>(&error))
                setState(State::failed(FetchFailure::checkSentence(parse->kind())));
            else {
                debugLog(QStringLiteral("downloader check failed: ") + describe(error));
                setState(State::failed(QStringLiteral("Could not check for a newer downloader.")));
            }
        });
}

QFuture<bool> DownloaderUpdater::install(DownloaderRelease release)
{
    if (!begin("install"))
        return QtFuture::makeReadyFuture(false);
    return runInstall(release).then(this, [this] {
        end();
        return true;
    });
}

// Removing the staged file keeps a rejected or half-written build from being left behind; removing
// a file that does not exist just fails quietly.
void DownloaderUpdater::failInstall(const QString& message)
{
    QFile::remove(stagingPath());
    setState(State::failed(message));
    debugLog(QStringLiteral("downloader update failed: ") + message);
}

void DownloaderUpdater::writeStagingFile(const QByteArray& build)
{
    // mkpath creates any missing parent folders and succeeds when the folder already exists.
    const QString folder = QFileInfo(installedDownloaderPath()).absolutePath();
    if (!QDir().mkpath(folder))
        throw UpdateError(QStringLiteral("Could not create the folder ") + folder + QLatin1Char('.'));

    try {
        // AtomicFile errors are rewrapped as UpdateError so onFailed shows them through
        // describe().
        AtomicFile::write(stagingPath(), build);
    } catch (const AtomicFile::WriteError& error) {
        throw UpdateError(QStringLiteral("Could not write the new downloader: ") + error.errorDescription());
    }

    // Mode rwxr-xr-x (0755): the owner may write, and everyone may read and run the file.
    const QFile::Permissions rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(stagingPath(), rwxr_xr_x))
        throw UpdateError(QStringLiteral("Could not make the new downloader executable."));
}

QFuture<void> DownloaderUpdater::runInstall(DownloaderRelease release)
{
    setState(State::installing(release.version));

    // Without an application support folder there is no place for the copy, so the install fails
    // before any fetch.
    if (m_options.places.applicationSupportFolder.isEmpty()) {
        failInstall(QStringLiteral("There is no folder to install the downloader in."));
        return QtFuture::makeReadyFuture();
    }
    // A release without a checksum list is refused before anything is downloaded.
    const std::optional<QUrl> binaryURL = usableAddress(release.binaryURL);
    const std::optional<QUrl> checksumsURL =
        release.checksumsURL ? usableAddress(*release.checksumsURL) : std::optional<QUrl>();
    if (!binaryURL || !checksumsURL) {
        failInstall(noChecksumsMessage);
        return QtFuture::makeReadyFuture();
    }

    const QString assetName = m_options.assetName;
    // The digest is only known after the first fetch, so the two continuations share it through
    // this pointer.
    auto expected = std::make_shared<QString>();
    return fetch(*checksumsURL, QStringLiteral("the checksum list"))
        .then(this,
              [this, expected, assetName, binaryURL](const QByteArray& sums) {
                  // The checksum text is searched for the asset name; a list that does not mention
                  // it ends the install with notMentionedMessage.
                  const std::optional<QString> digest = DownloaderRelease::checksum(assetName, QString::fromUtf8(sums));
                  if (!digest)
                      throw UpdateError(notMentionedMessage);
                  *expected = *digest;
                  return fetch(*binaryURL, QStringLiteral("the new downloader"));
              })
        .unwrap()
        .then(this,
              [this, expected](const QByteArray& build) {
                  // toHex gives lowercase hex, and the comparison is exact text against the listed
                  // digest.
                  const QString actual =
                      QString::fromLatin1(QCryptographicHash::hash(build, QCryptographicHash::Sha256).toHex());
                  if (actual != *expected)
                      throw UpdateError(mismatchMessage);
                  writeStagingFile(build);
                  // The staged build is run before it replaces anything, so a copy that cannot
                  // start never becomes current.
                  return version(stagingPath());
              })
        .unwrap()
        .then(this,
              [this, release](const std::optional<QString>& reported) {
                  // The reported version must equal the release's exactly; a copy that reports
                  // nothing fails too.
                  if (reported != release.version)
                      throw UpdateError(badStartMessage);
                  // rename() replaces an existing copy in one step, so a reader
                  // sees either the old file or the new one.
                  std::error_code error;
                  // encodeName converts to the file system's encoding, so paths with non-ASCII
                  // characters reach rename() intact.
                  std::filesystem::rename(QFile::encodeName(stagingPath()).toStdString(),
                                          QFile::encodeName(installedDownloaderPath()).toStdString(), error);
                  if (error)
                      throw UpdateError(QStringLiteral("Could not put the new downloader in place: ")
                                        + QString::fromLocal8Bit(error.message()));
                  // The new version is recorded only after the rename succeeds.
                  setCurrentVersion(*reported);
                  setState(State::installed(*reported));
                  debugLog(QStringLiteral("downloader updated to ") + *reported);
              })
        .onFailed(this, [this](const std::exception& error) { failInstall(describe(error)); });
}

QFuture<bool> DownloaderUpdater::keepCurrent(const QDateTime& now)
{
    if (!begin("upkeep"))
        return QtFuture::makeReadyFuture(false);
    // Stored as seconds so the result compares directly with the lastCheckedKey preference.
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;

    return dropInstalledCopyIfBundledIsNewer()
        .then(this, [this] { return refreshCurrentVersion(); })
        .unwrap()
        .then(this,
              [this, nowSeconds] {
                  // A missing preference reads as 0, so the first launch always checks. With
                  // lastChecked 1000 and now 40000, 39000 ≤ 43200 skips the check unless the copy
                  // is stale.
                  const double lastChecked = m_preferences.value(lastCheckedKey, 0.0).toDouble();
                  if (!isStale() && nowSeconds - lastChecked <= checkIntervalSeconds)
                      return QtFuture::makeReadyFuture();
                  return runCheck()
                      .then(this,
                            [this] {
                                // Only a check that found a newer release leads to an install.
                                if (m_state.kind != State::Kind::available || !m_state.release)
                                    return QtFuture::makeReadyFuture();
                                const DownloaderRelease release = *m_state.release;
                                debugLog(QStringLiteral("downloader ")
                                         + m_currentVersion.value_or(QStringLiteral("unknown"))
                                         + QStringLiteral(" is behind ") + release.version
                                         + QStringLiteral("; updating"));
                                return runInstall(release);
                            })
                      .unwrap()
                      .then(this, [this, nowSeconds] {
                          // A failure stores nothing, so the next launch checks again.
                          if (m_state.kind == State::Kind::installed || m_state.kind == State::Kind::upToDate)
                              m_preferences.setValue(lastCheckedKey, nowSeconds);
                      });
              })
        .unwrap()
        .then(this, [this] {
            // The busy flag drops on success and on failure alike, and true reports that the
            // upkeep was not refused.
            end();
            return true;
        })
        .onFailed(this, [this] {
            end();
            return true;
        });
}
