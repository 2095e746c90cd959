#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests, on a thread of its own so
// blocking clients (a child process waited on) still get answers. It serves
// files and fixed bodies, honours Range requests (206 with Content-Range)
// unless told not to, and
// counts what it sent, so tests can tell whether only a section was fetched.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;
class QTcpServer;

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        QByteArray body;         // used when filePath is empty
        QString filePath;        // served with Range support
        QHash<QByteArray, QByteArray> headers;
        // False plays a server that cannot send parts of a file (as
        // `python3 -m http.server`): a Range header is ignored and the whole
        // file sent, with no Accept-Ranges.
        bool sendsParts = true;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    // Serves a file, or a body, at a path such as "/media/clip.mp4".
    void serveFile(const QString& path, const QString& filePath, const QByteArray& contentType = "video/mp4");
    void serve(const QString& path, const Response& response);
    void remove(const QString& path);

    // "http://127.0.0.1:<port>" + path.
    QUrl url(const QString& path = QString()) const;
    quint16 port() const { return m_port; }

    qint64 bodyBytesSent() const { return m_bodyBytes.load(); }
    // The paths requested so far, in order (with the query).
    QStringList requests() const;
    // The Range header values received so far.
    QStringList ranges() const;

private:
    friend class LocalHttpWorker;
    Response responseFor(const QString& path) const;
    void record(const QString& path, const QString& range);

    std::unique_ptr<QThread> m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, Response> m_routes;
    QStringList m_requests;
    QStringList m_ranges;
    std::atomic<qint64> m_bodyBytes{0};
};
