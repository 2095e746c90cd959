#pragma once

#include <QFuture>
#include <QImage>
#include <QUrl>

class QNetworkAccessManager;

// Fetches one storyboard sprite sheet and decodes it. Only http(s) addresses
// (redirects included) are fetched, only a success status is read, a body
// over the limit is cut off, and the picture is decoded on the thread pool so
// a large or hostile sheet never holds the window up. Every failure gives a
// null picture. Continue on the main thread with a context object: the
// future may finish on a pool thread.
namespace SheetFetch {

inline constexpr qint64 defaultMaximumBytes = 16 * 1024 * 1024;
inline constexpr int transferTimeoutMs = 30000;

QFuture<QImage> fetch(QNetworkAccessManager* network, const QUrl& url, qint64 maximumBytes = defaultMaximumBytes);

// The picture in the bytes, or a null picture; any format Qt reads.
QImage decode(const QByteArray& bytes);

bool isWebAddress(const QUrl& url);

} // namespace SheetFetch
