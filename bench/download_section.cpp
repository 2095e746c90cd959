// Times section and whole downloads through the real yt-dlp against a file
// served on 127.0.0.1 with Range support, and compares the bytes the server
// sent with the file's size: a section download should fetch little more than
// its section. Run by hand: ./build/bench/bench_download_section
#include "downloads/DownloadEngine.h"
#include "core/downloads/DownloadError.h"

#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The test server counts every range it is asked for in full, even when the
// client hangs up early; this relay in front of it counts what the client
// really read. It pulls from the server only as fast as the client takes the
// bytes, so at most a socket buffer more than that is ever counted.
class CountingRelay : public QObject {
public:
    // Listens on localhost on any free port and relays every incoming connection to the upstream
    // port.
    CountingRelay(quint16 upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, because one newConnection signal can stand for
            // several.
            while (QTcpSocket* client = m_server.nextPendingConnection())
                relay(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    qint64 bytesRelayed() const { return m_bytes; }

private:
    // The upstream socket is a child of the client, so deleting the client also deletes the
    // upstream socket.
    void relay(QTcpSocket* client)
    {
        auto* upstream = new QTcpSocket(client);
        // Capping the read buffer at 64 KiB makes the upstream socket stop taking data from the
        // server once it is full; this is what holds the server back to the client's pace.
        upstream->setReadBufferSize(64 * 1024);
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
        const auto pump = [this, client, upstream] {
            // Moves 16 KiB pieces only while the client has less than 64 KiB waiting to be
            // written, and counts only the bytes handed on to the client.
            while (upstream->bytesAvailable() > 0 && client->bytesToWrite() < 64 * 1024) {
                const QByteArray bytes = upstream->read(16 * 1024);
                m_bytes += bytes.size();
                client->write(bytes);
            }
        };
        // pump runs both when new upstream data arrives and when the client has written some out.
        connect(upstream, &QTcpSocket::readyRead, client, pump);
        connect(client, &QTcpSocket::bytesWritten, client, pump);
        // Passes the client's request on to the server.
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        // Request bytes that arrive before the upstream connection is up stay in the client socket
        // and are sent once it connects.
        connect(upstream, &QTcpSocket::connected, upstream, [client, upstream] { upstream->write(client->readAll()); });
        // The client is deleted after it hangs up, and the upstream socket goes with it.
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // When the server closes, the remaining buffered bytes are pumped out before the client is
        // disconnected.
        connect(upstream, &QTcpSocket::disconnected, client, [client, pump] {
            pump();
            client->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
    // A running total for all connections; callers take the difference over one download.
    qint64 m_bytes = 0;
};

// The results of one download: time, bytes the client read, the length of the resulting file, and
// whether it succeeded.
struct Figures {
    double seconds = 0;
    qint64 bytesSent = 0;
    double resultLength = 0;
    bool ok = false;
};

// Counts bytes as the relay's total after the download minus its total before.
Figures timeDownload(const CountingRelay& server, const QString& link, std::optional<SectionRequest> section,
                     std::optional<double> videoLength)
{
    DownloadEngine engine;
    const qint64 before = server.bytesRelayed();
    QElapsedTimer timer;
    timer.start();
    QFuture<QString> future = engine.download(link, OutputFormat::mp4, section, videoLength);
    // Waits up to 300,000 ms for the download.
    TestSupport::waitFor(future, 300000);
    Figures figures;
    figures.seconds = timer.elapsed() / 1000.0;
    figures.bytesSent = server.bytesRelayed() - before;
    try {
        // Probes the downloaded file's duration; if an AppError is thrown, ok stays false and the
        // figures from before still print.
        figures.resultLength = TestSupport::probeDuration(future.result());
        figures.ok = true;
    } catch (const AppError& error) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(error.errorDescription()));
    }
    // The engine's temporary folder is cleaned after every download.
    engine.cleanupTempDir();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // XDG_STATE_HOME points at a temporary folder and is set before the application is created.
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const double length = 300;
    // A 300 s 720p test pattern with a 440 Hz tone. There is a keyframe every 60 frames (2 s at 30
    // fps), and faststart moves the index to the front of the file.
    const QString media = TestSupport::makeMedia(
        QStringLiteral("bench-source.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1280x720:rate=30:duration=%1").arg(length), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(length), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"),
         QStringLiteral("60"), QStringLiteral("-b:v"), QStringLiteral("2M"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
         QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    const qint64 fileSize = QFileInfo(media).size();

    LocalHttpServer server;
    server.serveFile(QStringLiteral("/source.mp4"), media);
    CountingRelay relay(server.port());
    // The link points at the relay, not at the server, so every byte the client reads passes
    // through the count.
    const QString link = QStringLiteral("http://127.0.0.1:%1/source.mp4").arg(relay.port());

    std::printf("source: %.0f s, %lld bytes\n", length, static_cast<long long>(fileSize));
    const struct {
        const char* name;
        std::optional<SectionRequest> section;
    } runs[] = {
        {"section 10 s at 0:20", SectionRequest(20, 30)},
        {"section 10 s at 2:30", SectionRequest(150, 160)},
        {"section 10 s at 4:40", SectionRequest(280, 290)},
        {"whole", std::nullopt},
    };
    for (const auto& run : runs) {
        for (int i = 0; i < 3; ++i) {
            // The server's own count gives the ranges asked for, while the relay's count gives the
            // bytes actually read; both are differences over one run.
            const qint64 rangedBefore = server.bodyBytesSent();
            const Figures f = timeDownload(relay, link, run.section, length);
            const qint64 ranged = server.bodyBytesSent() - rangedBefore;
            // Both figures are shares of the file: 5 MB read from an 80 MB file prints 6.2%.
            std::printf("%-22s run %d: %6.2f s, %10lld bytes read (%5.1f%% of the file; ranges asked %6.1f%%), "
                        "result %.1f s%s\n",
                        run.name, i + 1, f.seconds, static_cast<long long>(f.bytesSent), 100.0 * f.bytesSent / fileSize,
                        100.0 * ranged / fileSize, f.resultLength, f.ok ? "" : " FAILED");
        }
    }
    return 0;
}
