/*
 * Runs a tiny HTTP responder on its own thread, where the QTcpServer and all sockets live. Each
 * socket buffers input until the end of the request head, is answered once, then closes. Routes
 * and the request and range logs sit in the server behind one mutex, shared by test-thread setters
 * and the worker; the byte counter is atomic. Unknown paths get a plain 404.
 */
#include "LocalHttpServer.h"

#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Unlisted codes get a generic word so the status line stays well formed.
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

class LocalHttpWorker : public QObject {
public:
    explicit LocalHttpWorker(LocalHttpServer* owner) : m_owner(owner) {}

    void handle(QTcpSocket* socket)
    {
        // The buffer is captured by the lambda, one per socket, so partial reads build up across
        // readyRead calls.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Only the head is parsed; anything after the blank line is ignored.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            answer(socket, head);
        });
        // The socket is deleted once the peer is gone, which follows disconnectFromHost at the end
        // of answer().
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void answer(QTcpSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray method = requestLine.value(0);
        const QString target = QString::fromUtf8(requestLine.value(1));
        QByteArray rangeHeader;
        // Header names are matched case-insensitively, and the last Range line wins.
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "range")
                rangeHeader = line.mid(colon + 1).trimmed();
        }
        // The log keeps the query but routing drops it, e.g. "/a.mp4?x=1" is served from "/a.mp4".
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        m_owner->record(target, QString::fromLatin1(rangeHeader));

        LocalHttpServer::Response response = m_owner->responseFor(path);
        QByteArray body = response.body;
        qint64 total = body.size();
        QFile file;
        if (response.status == 200 && !response.filePath.isEmpty()) {
            file.setFileName(response.filePath);
            // A file that cannot be opened turns the answer into a 404.
            if (!file.open(QIODevice::ReadOnly))
                response.status = 404;
            total = file.size();
        }

        qint64 first = 0;
        qint64 last = total - 1;
        int status = response.status;
        // Ranges apply only to 200 answers of routes that send parts; a value not matching the
        // pattern leaves a full 200.
        if (status == 200 && !rangeHeader.isEmpty() && response.sendsParts) {
            static const QRegularExpression range(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
            const QRegularExpressionMatch match = range.match(QString::fromLatin1(rangeHeader));
            if (match.hasMatch()) {
                const QString from = match.captured(1);
                const QString to = match.captured(2);
                // Suffix form: "bytes=-100" of a 1000-byte file gives bytes 900 to 999.
                if (from.isEmpty() && !to.isEmpty()) {
                    first = qMax<qint64>(0, total - to.toLongLong());
                } else {
                    // "bytes=200-" runs to the end, and "bytes=200-5000" is capped at the last
                    // byte.
                    first = from.toLongLong();
                    if (!to.isEmpty())
                        last = qMin(last, to.toLongLong());
                }
                // A start at or past the end, e.g. "bytes=1000-" of 1000 bytes, yields 416 with an
                // empty body.
                status = first < total ? 206 : 416;
            }
        }

        QByteArray payload;
        if (status == 200 || status == 206) {
            // qMax keeps the length non-negative when the end lies before the start.
            const qint64 length = qMax<qint64>(0, last - first + 1);
            if (file.isOpen()) {
                file.seek(first);
                payload = file.read(length);
            } else {
                payload = body.mid(first, length);
            }
        } else if (status != 416) {
            payload = body;
        }

        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        if (response.sendsParts)
            out += "Accept-Ranges: bytes\r\n";
        if (status == 206)
            out += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(first + payload.size() - 1)
                   + '/' + QByteArray::number(total) + "\r\n";
        if (status == 416)
            out += "Content-Range: bytes */" + QByteArray::number(total) + "\r\n";
        for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
            out += it.key() + ": " + it.value() + "\r\n";
        out += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        socket->write(out);
        // HEAD gets the same headers, Content-Length included, but no body, and adds nothing to
        // the byte count.
        if (method != "HEAD") {
            socket->write(payload);
            m_owner->m_bodyBytes += payload.size();
        }
        socket->disconnectFromHost();
    }

    LocalHttpServer* m_owner;
};

LocalHttpServer::LocalHttpServer() : m_thread(std::make_unique<QThread>())
{
    // The semaphore holds the constructor until the server listens, so port() and url() are valid
    // once it returns.
    QSemaphore ready;
    m_thread->start();
    auto* worker = new LocalHttpWorker(this);
    worker->moveToThread(m_thread.get());
    QMetaObject::invokeMethod(worker, [this, worker, &ready] {
        m_server = new QTcpServer(worker);
        // Port 0 lets the system pick a free port.
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, worker, [this, worker] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                worker->handle(socket);
        });
        ready.release();
    });
    ready.acquire();
    // The worker, and the server and sockets parented under it, are deleted when the thread
    // finishes.
    QObject::connect(m_thread.get(), &QThread::finished, worker, &QObject::deleteLater);
}

LocalHttpServer::~LocalHttpServer()
{
    // Stopping and joining the thread before the members go keeps the worker from touching a
    // destroyed mutex or route table.
    m_thread->quit();
    m_thread->wait();
}

void LocalHttpServer::serveFile(const QString& path, const QString& filePath, const QByteArray& contentType)
{
    Response response;
    response.filePath = filePath;
    response.contentType = contentType;
    serve(path, response);
}

void LocalHttpServer::serve(const QString& path, const Response& response)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, response);
}

void LocalHttpServer::remove(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_routes.remove(path);
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QStringList LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList LocalHttpServer::ranges() const
{
    QMutexLocker lock(&m_mutex);
    return m_ranges;
}

// A copy is returned so the worker can use it after the lock is released.
LocalHttpServer::Response LocalHttpServer::responseFor(const QString& path) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_routes.constFind(path);
    if (it != m_routes.cend())
        return *it;
    Response missing;
    missing.status = 404;
    missing.contentType = "text/plain";
    missing.body = "not found";
    return missing;
}

void LocalHttpServer::record(const QString& path, const QString& range)
{
    QMutexLocker lock(&m_mutex);
    m_requests << path;
    if (!range.isEmpty())
        m_ranges << range;
}
