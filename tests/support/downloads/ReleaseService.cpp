/*
 * Serves a release of the downloader from a local HTTP server. publish stores the version and
 * build bytes, then registers the JSON release record, the checksum list and the Linux build body
 * at their paths. The serve helpers can overwrite any of those paths afterwards, so a test can
 * stage failures. downloadRequests counts the server's recorded request paths under /download/.
 */
#include "ReleaseService.h"

#include "downloads/DownloaderUpdater.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

QByteArray ReleaseService::sha256(const QByteArray& bytes)
{
    // Hex output matches the text form used in checksum-list lines: 64 hex characters for any
    // input, including empty.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void ReleaseService::publish(const QString& releaseVersion, const QByteArray& buildBytes, bool withChecksums)
{
    version = releaseVersion;
    build = buildBytes;
    // Asset URLs are built from the server's own address, so a client that follows them comes back
    // to this server.
    QJsonArray assets{asset(QStringLiteral("yt-dlp_macos"), QStringLiteral("/download/yt-dlp_macos")),
                      asset(QStringLiteral("yt-dlp_linux"), QStringLiteral("/download/yt-dlp_linux"))};
    // Leaving checksums out only drops the asset from the record; the list is still served at its
    // path below.
    if (withChecksums)
        assets.append(asset(QStringLiteral("SHA2-256SUMS"), QStringLiteral("/download/SHA2-256SUMS")));
    serveRecord(
        QJsonDocument(QJsonObject{{QStringLiteral("tag_name"), releaseVersion}, {QStringLiteral("assets"), assets}})
            .toJson());
    // Each line is a digest, two spaces, then a file name. The Linux line's digest is computed
    // from the exact bytes served below.
    serveSums("0000000000000000000000000000000000000000000000000000000000000000  yt-dlp_macos\n" + sha256(build)
              + "  yt-dlp_linux\n");
    serveBody(QStringLiteral("/download/yt-dlp_linux"), build);
}

QJsonObject ReleaseService::asset(const QString& name, const QString& path) const
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("browser_download_url"), server.url(path).toString()}};
}

void ReleaseService::serveRecord(const QByteArray& json, int status)
{
    LocalHttpServer::Response response;
    response.status = status;
    response.contentType = "application/json";
    response.body = json;
    server.serve(DownloaderUpdater::latestReleasePath, response);
}

void ReleaseService::serveSums(const QByteArray& sums) { serveBody(QStringLiteral("/download/SHA2-256SUMS"), sums); }

void ReleaseService::serveBody(const QString& path, const QByteArray& body, int status)
{
    LocalHttpServer::Response response;
    response.status = status;
    response.body = body;
    server.serve(path, response);
}

int ReleaseService::downloadRequests() const
{
    int count = 0;
    for (const QString& request : server.requests())
        count += request.startsWith(QStringLiteral("/download/")) ? 1 : 0;
    return count;
}
