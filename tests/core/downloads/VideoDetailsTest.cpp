/*
 * Checks how VideoDetails::parse reads a video's details JSON into its title, duration, uploader,
 * thumbnail, chapters, replay heat, storyboard and preview stream, how it absorbs missing or
 * wrongly typed values, and when it throws ParseError. Fixtures are read from the source tree
 * through TestSupport, and the helpers build small JSON objects so that each case varies only the
 * field under test. The Storyboard tests then check which tile of which sheet shows a given time.
 */
#include "core/downloads/VideoDetails.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A file that will not open is reported as a test failure that names it, and the test then goes on
// with whatever readAll returns.
QByteArray fixture(const QString& name)
{
    QFile file(TestSupport::sourcePath(QStringLiteral("tests/fixtures/downloads/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Every stream has both a video and an audio codec set, so a case changes only the height, the
// protocol or the one key it is about.
QJsonObject stream(const QString& url, double height, const QString& protocol = QStringLiteral("https"))
{
    return {{"url", url}, {"height", height}, {"protocol", protocol}, {"vcodec", "avc1"}, {"acodec", "mp4a"}};
}

// The root is taken by value so that the title and formats can be added to this copy; any keys
// passed in, such as a root url and protocol, stay alongside them.
std::optional<QString> previewOf(const QJsonArray& formats, QJsonObject root = {})
{
    root.insert(QStringLiteral("title"), QStringLiteral("t"));
    root.insert(QStringLiteral("formats"), formats);
    return VideoDetails::parse(json(root)).previewURL;
}

TEST(VideoDetails, ReadsEverythingFromARichDetailsObject)
{
    const VideoDetails details = VideoDetails::parse(fixture(QStringLiteral("details-full.json")));
    EXPECT_EQ(details.title, QStringLiteral("Big Match Highlights"));
    EXPECT_EQ(details.duration, 600.0);
    EXPECT_EQ(details.uploader, QStringLiteral("Snap Channel"));
    EXPECT_EQ(details.thumbnailURL, QStringLiteral("https://i.example.com/vi/abc123/maxresdefault.jpg"));
    EXPECT_EQ(details.chapters, (QList<VideoDetails::Chapter>{{QStringLiteral("Intro"), 0, 60},
                                                              {QStringLiteral("Chapter"), 60, 300},
                                                              {QStringLiteral("Chapter"), 300, 600}}));
    EXPECT_EQ(details.replayHeat, (QList<ReplayPoint>{{0, 6, 1.0}, {6, 12, 0.0}, {12, 18, 0.42}}));

    // The widest storyboard wins, the earlier of equally wide ones; sheets
    // that are not web addresses or lack a duration are skipped.
    ASSERT_TRUE(details.storyboard);
    const Storyboard& board = *details.storyboard;
    EXPECT_EQ(board.tileWidth, 160);
    EXPECT_EQ(board.tileHeight, 90);
    EXPECT_EQ(board.columns, 5);
    EXPECT_EQ(board.rows, 5);
    EXPECT_DOUBLE_EQ(board.framesPerSecond, 0.5);
    EXPECT_EQ(board.sheets, (QList<Storyboard::Sheet>{{QStringLiteral("https://i.example.com/sb/L2/M0.jpg"), 100},
                                                      {QStringLiteral("https://i.example.com/sb/L2/M2.jpg"), 30}}));

    EXPECT_EQ(details.previewURL, QStringLiteral("https://media.example.com/480/index.m3u8"));
}

TEST(VideoDetails, AbsorbsMissingAndWronglyTypedValues)
{
    const VideoDetails onlyTitle = VideoDetails::parse(R"({"title": "Just a title"})");
    // The seven other fields are all empty, so a title alone is enough for a valid result.
    EXPECT_EQ(onlyTitle, (VideoDetails{QStringLiteral("Just a title"), {}, {}, {}, {}, {}, {}, {}}));

    // A duration that is zero, negative or a string is dropped. An explicit null uploader is not
    // replaced by the channel, but an absent one is. A real uploader wins over the channel, and a
    // channel that is not a string is ignored.
    const struct {
        const char* json;
        std::optional<double> duration;
        std::optional<QString> uploader;
    } cases[] = {
        {R"({"title": "t", "duration": 0})", std::nullopt, std::nullopt},
        {R"({"title": "t", "duration": -5})", std::nullopt, std::nullopt},
        {R"({"title": "t", "duration": "120"})", std::nullopt, std::nullopt},
        {R"({"title": "t", "uploader": null, "channel": "C"})", std::nullopt, std::nullopt},
        {R"({"title": "t", "channel": "C"})", std::nullopt, QStringLiteral("C")},
        {R"({"title": "t", "channel": 5})", std::nullopt, std::nullopt},
        {R"({"title": "t", "duration": 12.5, "uploader": "U", "channel": "C"})", 12.5, QStringLiteral("U")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const VideoDetails details = VideoDetails::parse(c.json);
        EXPECT_EQ(details.duration, c.duration);
        EXPECT_EQ(details.uploader, c.uploader);
    }

    // One element that is not an object voids the whole list.
    const VideoDetails nullChapter = VideoDetails::parse(
        R"({"title": "t", "chapters": [{"start_time": 0, "end_time": 5, "title": "A"}, null]})");
    EXPECT_TRUE(nullChapter.chapters.isEmpty());
}

TEST(VideoDetails, RefusesWhatIsNotOneVideo)
{
    // Text that is not JSON, a top-level array, an object with no title, and a title that is a
    // number or null all throw, as does empty input.
    for (const char* text : {"not json", "[1, 2]", "{}", R"({"title": 5})", R"({"title": null})", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(VideoDetails::parse(text), VideoDetails::ParseError);
    }
}

TEST(VideoDetails, ChoosesThePreviewStream)
{
    const QString a = QStringLiteral("https://cdn.example.com/a.mp4");
    const QString b = QStringLiteral("https://cdn.example.com/b.mp4");
    const QString c = QStringLiteral("https://cdn.example.com/c.mp4");
    const QString d = QStringLiteral("https://cdn.example.com/d.mp4");
    QJsonObject audioOnly = stream(d, 0);
    audioOnly.insert(QStringLiteral("vcodec"), QStringLiteral("none"));
    QJsonObject noProtocol = stream(d, 240);
    noProtocol.remove(QStringLiteral("protocol"));
    QJsonObject storyboard = stream(d, 240);
    storyboard.insert(QStringLiteral("format_id"), QStringLiteral("sb0"));

    // The preferred stream is the tallest one at most 480 high, otherwise the lowest one above
    // 480, and the first of any with equal heights. A stream is never chosen if it is audio only
    // (vcodec "none"), lacks a protocol or uses one not allowed, is marked as a storyboard by its
    // format id, points at the excluded host, uses a scheme other than http or https, or has no
    // host.
    const struct {
        const char* name;
        QJsonArray formats;
        QJsonObject root;
        std::optional<QString> chosen;
    } cases[] = {
        {"tallest at most 480", {stream(a, 144), stream(b, 360), stream(c, 480), stream(d, 720)}, {}, c},
        {"lowest above 480", {stream(a, 1080), stream(b, 720)}, {}, b},
        {"first of equal heights", {stream(a, 360), stream(b, 360)}, {}, a},
        {"never audio only", {audioOnly}, {}, std::nullopt},
        {"never an unlisted protocol", {stream(d, 240, QStringLiteral("http_dash_segments"))}, {}, std::nullopt},
        {"never without a protocol", {noProtocol}, {}, std::nullopt},
        {"never a storyboard", {storyboard}, {}, std::nullopt},
        {"never the excluded host", {stream(QStringLiteral("https://r3---sn-x.googlevideo.com/v?id=1"), 360)}, {}, std::nullopt},
        {"never a local file", {stream(QStringLiteral("file:///etc/passwd"), 360)}, {}, std::nullopt},
        {"never another scheme", {stream(QStringLiteral("rtmp://live.example.com/x"), 360)}, {}, std::nullopt},
        {"never a link without a host", {stream(QStringLiteral("https:///x.mp4"), 360)}, {}, std::nullopt},
        {"the root object itself", {audioOnly},
         {{"url", "http://127.0.0.1:8765/clip.mp4"}, {"protocol", "http"}}, QStringLiteral("http://127.0.0.1:8765/clip.mp4")},
        {"not a root with a local file", {},
         {{"url", "file:///etc/passwd"}, {"protocol", "https"}}, std::nullopt},
    };
    // When no format qualifies, the root object's own url and protocol are tried under the same
    // rules, so an http link on the loopback address at the root is chosen but a root file link is
    // not.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(previewOf(test.formats, test.root), test.chosen);
    }

    // The fixture's link keeps its percent-encoded space, and a missing duration stays
    // std::nullopt.
    const VideoDetails direct = VideoDetails::parse(fixture(QStringLiteral("details-direct-link.json")));
    EXPECT_EQ(direct.previewURL, QStringLiteral("http://127.0.0.1:8765/my%20clip.mp4"));
    EXPECT_EQ(direct.duration, std::nullopt);
}

TEST(Storyboard, ASheetOfNegativeLengthIsRefused)
{
    QJsonObject board{{"format_id", "sb0"}, {"width", 160}, {"height", 90}, {"rows", 5}, {"columns", 5}, {"fps", 0.5}};
    // The first sheet's duration is hugely negative and must be dropped rather than shift the
    // sheet after it. With only the 30 s sheet left, 10 s falls in sheet 0, at frame 5, which is
    // row 1.
    board.insert(QStringLiteral("fragments"),
                 QJsonArray{QJsonObject{{"url", "https://i.example.com/sb/0.jpg"}, {"duration", -1e300}},
                            QJsonObject{{"url", "https://i.example.com/sb/1.jpg"}, {"duration", 30}}});
    const VideoDetails details =
        VideoDetails::parse(json(QJsonObject{{"title", "t"}, {"formats", QJsonArray{board}}}));
    ASSERT_TRUE(details.storyboard);
    EXPECT_EQ(details.storyboard->sheets,
              (QList<Storyboard::Sheet>{{QStringLiteral("https://i.example.com/sb/1.jpg"), 30}}));
    EXPECT_EQ(details.storyboard->tile(10), (Storyboard::Tile{0, 0, 1}));
}

TEST(Storyboard, FindsTheTileForATime)
{
    // The expected tiles read as sheet, column and row, counted from zero. At 0.5 frames per
    // second each tile covers 2 s, so 10 s is frame 5, the first tile of row 1 in a 5-column
    // sheet. 120 s is 20 s into the second sheet, which is frame 10, row 2.
    Storyboard board;
    board.sheets = {{QStringLiteral("https://x/0.jpg"), 100}, {QStringLiteral("https://x/1.jpg"), 30}};
    board.columns = 5;
    board.rows = 5;
    board.framesPerSecond = 0.5;
    // A time is clamped into the last tile its sheet holds: 99.9 s stops at tile 24, the last of
    // 25, and 1000 s stops at frame 14 of the 30 s sheet, which has 15 frames. A negative time
    // gives the first tile, and NaN gives no tile.
    const struct {
        double t;
        std::optional<Storyboard::Tile> tile;
    } cases[] = {
        {10, Storyboard::Tile{0, 0, 1}},
        {120, Storyboard::Tile{1, 0, 2}},
        {1000, Storyboard::Tile{1, 4, 2}},
        {-3, Storyboard::Tile{0, 0, 0}},
        {99.9, Storyboard::Tile{0, 4, 4}},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(board.tile(c.t), c.tile);
    }
    // secondsPerFrame is the reciprocal of the frame rate, so 1 / 0.5 = 2, and it is 0 when the
    // rate is 0.
    EXPECT_DOUBLE_EQ(board.secondsPerFrame(), 2);

    Storyboard noRows = board;
    noRows.rows = 0;
    EXPECT_EQ(noRows.tile(10), std::nullopt);
    Storyboard noRate = board;
    noRate.framesPerSecond = 0;
    EXPECT_EQ(noRate.tile(10), std::nullopt);
    EXPECT_DOUBLE_EQ(noRate.secondsPerFrame(), 0);
    Storyboard huge = board;
    // Zero rows, a zero frame rate, a default board, or a grid of 4,000,000,000 by 4,000,000,000
    // tiles all yield no tile; that grid's tile count exceeds the signed 64-bit range.
    huge.columns = huge.rows = 4'000'000'000LL;
    EXPECT_EQ(huge.tile(10), std::nullopt);
    EXPECT_EQ(Storyboard{}.tile(0), std::nullopt);
}

} // namespace
