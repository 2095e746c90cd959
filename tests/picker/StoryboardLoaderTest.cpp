// The storyboard loader against sheets served on 127.0.0.1: one request per
// sheet, tiles cut from the sheet as it is, refused sheets, retries.
#include "picker/SheetFetch.h"
#include "picker/StoryboardLoader.h"

#include "LocalHttpServer.h"
#include "PickerFixtures.h"
#include "TestSupport.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

using PickerFixtures::sheetPng;
using PickerFixtures::showsTile;
using TestSupport::waitFor;

// Waits at most 20 s. A future that has not finished or has no result yields a default T. A
// refused or cancelled frame therefore reads as a null QImage and a dropped strip as an empty
// list, and the later checks rely on this.
template <typename T> T resultOf(QFuture<T> future)
{
    EXPECT_TRUE(waitFor(future, 20000)) << "the request did not finish";
    return future.isFinished() && future.resultCount() > 0 ? future.result() : T();
}

LocalHttpServer::Response png(const QByteArray& bytes)
{
    LocalHttpServer::Response response;
    response.contentType = "image/png";
    response.body = bytes;
    return response;
}

// The body is plain text, so a non-200 status never carries a picture unless a case sets one. With
// 200 and an HTML body this makes the "page instead of a picture" case.
LocalHttpServer::Response status(int code, const QByteArray& body = "nothing here")
{
    LocalHttpServer::Response response;
    response.status = code;
    response.contentType = "text/plain";
    response.body = body;
    return response;
}

class StoryboardSheets : public ::testing::Test {
protected:
    // Two sheets of 5 × 5 tiles, 50 s each at one frame every 2 s.
    Storyboard storyboard(qint64 tileWidth = 160, qint64 tileHeight = 90) const
    {
        // At framesPerSecond 0.5 a sheet of 5 × 5 = 25 frames spans the 50 s given for each sheet.
        // The expectations follow frame = floor(t × 0.5), column = frame % 5, row = frame / 5,
        // with times from 50 s on in the second sheet.
        Storyboard board;
        board.sheets = {{server.url(QStringLiteral("/sb/M0.png")).toString(), 50},
                        {server.url(QStringLiteral("/sb/M1.png")).toString(), 50}};
        board.columns = 5;
        board.rows = 5;
        board.tileWidth = tileWidth;
        board.tileHeight = tileHeight;
        board.framesPerSecond = 0.5;
        return board;
    }
    qsizetype requestsFor(const QString& path) const { return server.requests().count(path); }

    LocalHttpServer server;
};

TEST_F(StoryboardSheets, EachSheetIsFetchedOnceHoweverManyFramesAskForIt)
{
    server.serve(QStringLiteral("/sb/M0.png"), png(sheetPng(0, 5, 5, 160, 90)));
    server.serve(QStringLiteral("/sb/M1.png"), png(sheetPng(1, 5, 5, 160, 90)));
    StoryboardLoader loader(storyboard());

    // Frames asked for all at once, and a strip over both sheets beside them.
    QList<QFuture<QImage>> frames;
    // 49 s is frame 24 (column 4, row 4), 50 s is frame 0 of sheet 1, 99 s is 49 s into sheet 1
    // (frame 24), and 13.5 s rounds down to frame 6 like 13 s. Every future is asked for before
    // any is awaited, so all of them overlap while both sheets are in flight.
    for (double t : {0.0, 13.0, 26.0, 49.0, 50.0, 63.0, 99.0, 13.5})
        frames << loader.frame(t);
    QFuture<QList<QImage>> strip = loader.strip(14, 0, 100);

    // 13 s is frame 6 of sheet 0: column 1, row 1; 63 s is frame 6 of sheet 1.
    const QImage at13 = resultOf(frames[1]);
    EXPECT_EQ(at13.size(), QSize(160, 90));
    EXPECT_TRUE(showsTile(at13, 0, 1, 1));
    EXPECT_TRUE(showsTile(resultOf(frames[0]), 0, 0, 0));
    EXPECT_TRUE(showsTile(resultOf(frames[3]), 0, 4, 4));
    EXPECT_TRUE(showsTile(resultOf(frames[4]), 1, 0, 0));
    EXPECT_TRUE(showsTile(resultOf(frames[5]), 1, 1, 1));
    EXPECT_TRUE(showsTile(resultOf(frames[6]), 1, 4, 4));
    EXPECT_TRUE(showsTile(resultOf(frames[7]), 0, 1, 1));
    const QList<QImage> pictures = resultOf(strip);
    ASSERT_EQ(pictures.size(), 14);
    // The strip's frames stand for 3.57 s, 10.7 s, … in order.
    EXPECT_TRUE(showsTile(pictures.first(), 0, 1, 0));
    EXPECT_TRUE(showsTile(pictures.last(), 1, 3, 4));

    EXPECT_EQ(requestsFor(QStringLiteral("/sb/M0.png")), 1);
    EXPECT_EQ(requestsFor(QStringLiteral("/sb/M1.png")), 1);
    EXPECT_EQ(loader.cachedSheets(), 2);

    // Later frames are cut from the kept sheets.
    EXPECT_TRUE(showsTile(resultOf(loader.frame(40)), 0, 0, 4));
    EXPECT_EQ(resultOf(loader.strip(14, 0, 100)).size(), 14);
    // Still two requests in all. The frame at 40 s (frame 20, column 0, row 4) and the second
    // strip were cut from the cached sheets.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(StoryboardSheets, TilesAreCutByTheSheetsRealSize)
{
    // The second case gives a tile size of 0, so the tile comes from the sheet's own size shared
    // by 5 columns and 5 rows. The third declares 160 × 90 on a sheet drawn with 80 × 45 tiles,
    // and the frame follows the sheet.
    const struct {
        const char* name;
        QByteArray sheet;
        qint64 tileWidth, tileHeight;
        QSize frame;
    } cases[] = {
        {"declared 160 × 90", sheetPng(0, 5, 5, 160, 90), 160, 90, {160, 90}},
        {"no declared size: the rows share the height", sheetPng(0, 5, 5, 160, 90), 0, 0, {160, 90}},
        {"a sheet half as wide as declared", sheetPng(0, 5, 5, 80, 45), 160, 90, {80, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case serves a new body on the same path and builds a new loader, so no sheet cached
        // in an earlier case is reused.
        server.serve(QStringLiteral("/sb/M0.png"), png(c.sheet));
        StoryboardLoader loader(storyboard(c.tileWidth, c.tileHeight));
        const QImage frame = resultOf(loader.frame(26)); // frame 13: column 3, row 2
        EXPECT_EQ(frame.size(), c.frame);
        EXPECT_TRUE(showsTile(frame, 0, 3, 2));
    }
}

TEST_F(StoryboardSheets, AFailedSheetIsFetchedAgainByTheNextRequest)
{
    // After the 503 the frame at 10 s (frame 5, column 0, row 1) is null and nothing is kept. The
    // same loader then asks again once the picture is served, giving two requests in all, so a
    // failure is not remembered.
    server.serve(QStringLiteral("/sb/M0.png"), status(503));
    StoryboardLoader loader(storyboard());
    EXPECT_TRUE(resultOf(loader.frame(10)).isNull());
    EXPECT_EQ(loader.cachedSheets(), 0);

    server.serve(QStringLiteral("/sb/M0.png"), png(sheetPng(0, 5, 5, 160, 90)));
    EXPECT_TRUE(showsTile(resultOf(loader.frame(10)), 0, 0, 1));
    EXPECT_EQ(requestsFor(QStringLiteral("/sb/M0.png")), 2);
}

TEST_F(StoryboardSheets, AStripLeavesOutWhatItCannotHave)
{
    server.serve(QStringLiteral("/sb/M0.png"), png(sheetPng(0, 5, 5, 160, 90)));
    server.serve(QStringLiteral("/sb/M1.png"), status(404));
    StoryboardLoader loader(storyboard());
    // The 404 on the second sheet drops the frames at 55–95 s rather than leaving null entries, so
    // five of the ten remain.
    const QList<QImage> pictures = resultOf(loader.strip(10, 0, 100));
    // Frames at 5, 15, … 45 s (frames 2, 7, … 22) come from the first sheet,
    // in order; the rest are missing.
    ASSERT_EQ(pictures.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(showsTile(pictures[i], 0, 2, i)) << i;
    // A range from 0 to 0 yields an empty list rather than null pictures.
    EXPECT_TRUE(resultOf(loader.strip(14, 0, 0)).isEmpty());
}

TEST_F(StoryboardSheets, TimesWithoutATileFetchNothing)
{
    Storyboard board = storyboard();
    // With a rate of 0 no time maps to a tile, and the frame comes back null.
    board.framesPerSecond = 0;
    StoryboardLoader noRate(board);
    EXPECT_TRUE(resultOf(noRate.frame(10)).isNull());

    // Only web addresses are fetched.
    board = storyboard();
    // A file address and an ftp address stand in for the two sheets, and 10 s and 60 s fall on one
    // each. The final check on the server's requests covers both loaders.
    board.sheets = {{QStringLiteral("file:///etc/passwd"), 50}, {QStringLiteral("ftp://127.0.0.1/a.png"), 50}};
    StoryboardLoader local(board);
    EXPECT_TRUE(resultOf(local.frame(10)).isNull());
    EXPECT_TRUE(resultOf(local.frame(60)).isNull());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StoryboardSheets, SheetsThatAreNoGoodAreRefused)
{
    const QByteArray good = sheetPng(0, 5, 5, 160, 90);
    LocalHttpServer::Response toFile = status(302);
    toFile.headers.insert("Location", "file:///etc/passwd");
    LocalHttpServer::Response onward = status(302);
    onward.headers.insert("Location", "/sb/good.png");
    // A valid PNG body under a 500 status shows that the status alone is enough to refuse.
    LocalHttpServer::Response errorWithPicture = png(good);
    errorWithPicture.status = 500;
    server.serve(QStringLiteral("/sb/good.png"), png(good));

    const struct {
        const char* name;
        LocalHttpServer::Response response;
        qint64 limit;
        bool accepted;
    } cases[] = {
        {"a picture", png(good), SheetFetch::defaultMaximumBytes, true},
        {"a page instead of a picture", status(200, "<html><body>Sign in</body></html>"),
         SheetFetch::defaultMaximumBytes, false},
        {"an error status, whatever its body", errorWithPicture, SheetFetch::defaultMaximumBytes, false},
        {"larger than the limit", png(good), good.size() - 1, false},
        {"sent on to a local file", toFile, SheetFetch::defaultMaximumBytes, false},
        {"sent on to another web address", onward, SheetFetch::defaultMaximumBytes, true},
    };
    // SheetFetch::fetch is called directly with its own network manager, and every case is served
    // on /sb/sheet with its own byte limit. A null image means refused. The onward redirect is
    // followed to /sb/good.png and accepted.
    QNetworkAccessManager network;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(QStringLiteral("/sb/sheet"), c.response);
        const QImage sheet = resultOf(SheetFetch::fetch(&network, server.url(QStringLiteral("/sb/sheet")), c.limit));
        EXPECT_EQ(!sheet.isNull(), c.accepted);
    }
}

TEST_F(StoryboardSheets, RequestsStillWaitingEndWithTheLoader)
{
    // The injected fetch function hands out this promise's future. The promise stays running until
    // held->finish() at the end, so every request waits. It is shared so the lambda keeps it alive
    // after the loader is gone.
    auto held = std::make_shared<QPromise<QImage>>();
    held->start();
    int fetches = 0;
    auto loader = std::make_unique<StoryboardLoader>(storyboard(), [&fetches, held](const QUrl&) {
        ++fetches;
        return held->future();
    });
    QFuture<QImage> first = loader->frame(10);
    QFuture<QImage> second = loader->frame(12);
    QFuture<QList<QImage>> strip = loader->strip(14, 0, 50);
    // 10 s, 12 s and the strip over 0–50 s all fall on sheet 0, so one fetch serves all three.
    EXPECT_EQ(fetches, 1);
    EXPECT_FALSE(first.isFinished());

    // Destroying the loader must end each waiting future within 5 s even though no sheet arrived.
    // The promise is finished only after that.
    loader.reset();
    EXPECT_TRUE(waitFor(first, 5000));
    EXPECT_TRUE(waitFor(second, 5000));
    EXPECT_TRUE(waitFor(strip, 5000));
    held->finish();
}

} // namespace
