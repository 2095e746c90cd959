// Storyboard frames: the first frame of a sheet (fetch and decode) against the
// frames after it (a cut from the kept sheet), a whole strip from kept sheets,
// and the longest stall of the main thread while a large sheet arrives, with
// the decode on the thread pool against decoding the same bytes on the main
// thread. Run by hand: ./build/bench/bench_storyboard_sheets
#include "picker/SheetFetch.h"
#include "picker/StoryboardLoader.h"

#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// A JPEG sheet of columns × rows noisy tiles, like a video site's.
QByteArray noisySheet(int columns, int rows, int tileWidth, int tileHeight)
{
    QImage image(columns * tileWidth, rows * tileHeight, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// Runs the event loop until the future ends, noting the longest time between
// two ticks of a 2 ms timer: how long the window could not have redrawn.
template <typename T> double longestStallMs(QFuture<T> future)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    TestSupport::waitFor(future, 60000);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1.0e6;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    LocalHttpServer server;
    const QByteArray sheet = noisySheet(5, 5, 320, 180);
    const QByteArray large = noisySheet(10, 10, 480, 270);
    LocalHttpServer::Response response;
    response.contentType = "image/jpeg";
    response.body = sheet;
    for (int i = 0; i < 4; ++i)
        server.serve(QStringLiteral("/sb/M%1.jpg").arg(i), response);
    response.body = large;
    server.serve(QStringLiteral("/sb/large.jpg"), response);

    Storyboard storyboard;
    for (int i = 0; i < 4; ++i)
        storyboard.sheets.append({server.url(QStringLiteral("/sb/M%1.jpg").arg(i)).toString(), 50});
    storyboard.columns = 5;
    storyboard.rows = 5;
    storyboard.tileWidth = 320;
    storyboard.tileHeight = 180;
    storyboard.framesPerSecond = 0.5;

    StoryboardLoader loader(storyboard);
    QElapsedTimer timer;
    timer.start();
    TestSupport::waitFor(loader.frame(10), 60000);
    const double first = double(timer.nsecsElapsed()) / 1.0e6;
    const int cuts = 200;
    timer.restart();
    for (int i = 0; i < cuts; ++i)
        TestSupport::waitFor(loader.frame(i % 50), 60000);
    const double cut = double(timer.nsecsElapsed()) / 1.0e6 / cuts;
    // Warm every sheet, then time a strip over all four from the cache.
    TestSupport::waitFor(loader.strip(14, 0, 200), 60000);
    timer.restart();
    TestSupport::waitFor(loader.strip(14, 0, 200), 60000);
    const double strip = double(timer.nsecsElapsed()) / 1.0e6;

    std::printf("sheet %lld bytes (1600 × 900): first frame %.1f ms, later frames %.3f ms each, "
                "a 14-frame strip from kept sheets %.2f ms; requests %lld\n",
                qlonglong(sheet.size()), first, cut, strip, qlonglong(server.requests().size()));

    QNetworkAccessManager network;
    const double offThread = longestStallMs(SheetFetch::fetch(&network, server.url(QStringLiteral("/sb/large.jpg"))));
    timer.restart();
    const QImage decoded = SheetFetch::decode(large);
    const double onThread = double(timer.nsecsElapsed()) / 1.0e6;
    std::printf("large sheet %lld bytes (%d × %d): longest main-thread stall while it arrives %.1f ms; "
                "decoding it on the main thread would stall %.1f ms\n",
                qlonglong(large.size()), decoded.width(), decoded.height(), offThread, onThread);
    return 0;
}
