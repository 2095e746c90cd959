/*
 * Fetches a storyboard sheet over http(s) and decodes it into a picture. A redirect is followed
 * only after its target is checked. A body is aborted as soon as its announced or received size
 * passes the limit. A shared reason string records the first refusal, and the finish handler reads
 * it. A success is decoded on the thread pool before the returned future gets its picture.
 */
#include "picker/SheetFetch.h"

#include "core/log/DebugLog.h"
#include "kit/Async.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>

namespace SheetFetch {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // Any format that QImageReader recognises is accepted, and unreadable bytes give a null image.
    buffer.open(QIODevice::ReadOnly);
    // The reader's own allocation limit refuses pictures whose pixels would
    // not fit in memory, whatever few bytes declare them.
    QImageReader reader(&buffer);
    QImage image = reader.read();
    return image;
}

QFuture<QImage> fetch(QNetworkAccessManager* network, const QUrl& url, qint64 maximumBytes)
{
    if (!network || !isWebAddress(url))
        return QtFuture::makeReadyFuture(QImage());

    QNetworkRequest request(url);
    // With this policy, each redirect waits for redirectAllowed, so the redirected handler below
    // decides each hop, up to five.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(transferTimeoutMs);

    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> future = promise->future();
    QNetworkReply* reply = network->get(request);
    // The reason is shared by all three handlers; when it is empty, nothing has been refused yet.
    auto refused = std::make_shared<QString>();

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, refused](const QUrl& target) {
        // The target may be relative, so it is resolved against the reply's current address before
        // it is checked.
        if (isWebAddress(reply->url().resolved(target))) {
            emit reply->redirectAllowed();
        } else {
            *refused = QStringLiteral("sent on to an address that is not http(s)");
            reply->abort();
        }
    });
    // A sheet that says or turns out to be too large is cut off at once,
    // before its bytes pile up in memory.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, refused, maximumBytes](qint64 received, qint64 total) {
                         // Total is -1 when the size is unknown, so then only the bytes received
                         // so far count. With the 16 MiB default, a 20,000,000-byte Content-Length
                         // aborts at the first progress report. The empty check keeps a redirect
                         // refusal's reason from being overwritten.
                         if (refused->isEmpty() && (received > maximumBytes || total > maximumBytes)) {
                             *refused = QStringLiteral("larger than ") + QString::number(maximumBytes) +
                                        QStringLiteral(" bytes");
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, network, [reply, promise, refused, url] {
        // The reply is still read below; deleteLater frees it only after control returns to the
        // event loop.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QString failure = *refused;
        // A failure is chosen in order: a refusal reason, then a status outside 200–299, then a
        // network error, then no status at all.
        if (failure.isEmpty() && status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            failure = QStringLiteral("status ") + QString::number(status.toInt());
        else if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
            failure = reply->errorString();
        else if (failure.isEmpty() && !status.isValid())
            failure = QStringLiteral("no answer");
        if (!failure.isEmpty()) {
            // The query is dropped from the logged address.
            debugLog(QStringLiteral("storyboard sheet refused (") + failure + QStringLiteral("): ") +
                     url.toString(QUrl::RemoveQuery));
            promise->addResult(QImage());
            promise->finish();
            return;
        }
        const QByteArray bytes = reply->readAll();
        Async::background([bytes] { return decode(bytes); }).then([promise, url](QFuture<QImage> done) {
            QImage image;
            // A decode that throws ends as a null picture, the same as bytes that are not an
            // image.
            try {
                image = done.result();
            } catch (...) {
            }
            if (image.isNull())
                debugLog(QStringLiteral("storyboard sheet is not a picture: ") + url.toString(QUrl::RemoveQuery));
            promise->addResult(image);
            promise->finish();
        });
    });
    return future;
}

} // namespace SheetFetch
