// The replay-graph run of the real program, offline: the link is on
// 127.0.0.1 and its details (replay heat, chapters, storyboard sheets and a
// stream, all on the loopback server) come from the stand-in downloader.
#include "HeadlessDemo.h"
#include "LocalHttpServer.h"
#include "StoryboardFixtures.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 120 s video on the loopback server, most replayed around 80 s.
struct LoopbackVideo {
    // Serves the stream and the three storyboard sheets; the test later reads its request list to
    // check that the stream was fetched.
    LocalHttpServer server;

    // Builds the details the stub downloader returns. withLength decides both whether a 120 s
    // duration is given and whether the playable stream format is listed, so details without a
    // length also lack a stream.
    QJsonObject details(bool withLength)
    {
        // The stream is a 120 s test picture with a sine tone, written with faststart so the
        // file's index comes before its media.
        server.serveFile(QStringLiteral("/stream.mp4"),
                         TestSupport::makeMedia(QStringLiteral("replay-stream.mp4"),
                                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("testsrc2=size=320x180:rate=10:duration=120"),
                                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("sine=frequency=330:duration=120"), QStringLiteral("-c:v"),
                                                 QStringLiteral("libx264"), QStringLiteral("-preset"),
                                                 QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                                                 QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                                 QStringLiteral("-shortest"), QStringLiteral("-movflags"),
                                                 QStringLiteral("+faststart")}));
        QStringList sheets;
        // Three storyboard sheets are served as PNG, and their full server addresses go into the
        // details.
        for (int i = 0; i < 3; ++i) {
            const QString path = QStringLiteral("/sheet%1.png").arg(i);
            LocalHttpServer::Response png;
            png.contentType = "image/png";
            png.body = StoryboardFixtures::sheetPng(i, 5, 5, 160, 90);
            server.serve(path, png);
            sheets.append(server.url(path).toString());
        }
        QJsonArray heat;
        // One hundred 1.2 s bins cover the 120 s exactly. Each value is 0.1 plus a bell of height
        // 0.9 centred on 80 s with width 6, taken at the bin's middle. Bin 66, with its middle at
        // 79.8 s, is highest at nearly 1.0, while a middle 12 s away gives exp(-4) ≈ 0.018, so
        // about 0.117.
        for (int i = 0; i < 100; ++i) {
            const double middle = i * 1.2 + 0.6;
            heat.append(QJsonObject{{QStringLiteral("start_time"), i * 1.2},
                                    {QStringLiteral("end_time"), (i + 1) * 1.2},
                                    {QStringLiteral("value"), 0.1 + 0.9 * std::exp(-std::pow((middle - 80) / 6, 2))}});
        }
        QJsonObject details = StoryboardFixtures::detailsWithStoryboard(
            QStringLiteral("Loopback Match"), withLength ? std::optional<double>(120) : std::nullopt, sheets);
        details.insert(QStringLiteral("heatmap"), heat);
        // Two chapters split the video at 60 s.
        details.insert(QStringLiteral("chapters"),
                       QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Kick-off")},
                                              {QStringLiteral("start_time"), 0},
                                              {QStringLiteral("end_time"), 60}},
                                  QJsonObject{{QStringLiteral("title"), QStringLiteral("Second half")},
                                              {QStringLiteral("start_time"), 60},
                                              {QStringLiteral("end_time"), 120}}});
        if (withLength) {
            // The stream format is appended to whatever formats the storyboard fixture already put
            // in, so those are kept.
            QJsonArray formats = details.value(QStringLiteral("formats")).toArray();
            formats.append(QJsonObject{{QStringLiteral("format_id"), QStringLiteral("18")},
                                       {QStringLiteral("url"), server.url(QStringLiteral("/stream.mp4")).toString()},
                                       {QStringLiteral("protocol"), QStringLiteral("http")},
                                       {QStringLiteral("ext"), QStringLiteral("mp4")},
                                       {QStringLiteral("vcodec"), QStringLiteral("avc1.42001e")},
                                       {QStringLiteral("acodec"), QStringLiteral("mp4a.40.2")},
                                       {QStringLiteral("height"), 180}});
            details.insert(QStringLiteral("formats"), formats);
        }
        return details;
    }
};

// Writes the details where the stub downloader reads them. It then limits the run to the replay
// part and hands it the watch link on the loopback server and the section text.
void prepare(HeadlessDemo& demo, LoopbackVideo& video, bool withLength, const QString& section)
{
    const QString stub = demo.path(QStringLiteral("stub"));
    demo.useStubDownloader(stub);
    QFile file(stub + QStringLiteral("/details.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(video.details(withLength)).toJson());
    file.close();
    demo.set(QStringLiteral("TRIMORA_DEMO_ONLY"), QStringLiteral("replay"));
    demo.set(QStringLiteral("TRIMORA_DEMO_LINK"), video.server.url(QStringLiteral("/watch?v=loop1")).toString());
    demo.set(QStringLiteral("TRIMORA_DEMO_SECTION"), section);
}

// A picture counts only if it loads and is larger than 400 × 300, so an empty file or a tiny image
// fails.
bool pictured(const HeadlessDemo& demo, const QString& name)
{
    const QImage picture(demo.output(name));
    return !picture.isNull() && picture.width() > 400 && picture.height() > 300;
}

TEST(ReplayDemoTest, TheGraphItsFirstMomentAndAReversedSectionArePicturedAndLogged)
{
    HeadlessDemo demo;
    LoopbackVideo video;
    prepare(demo, video, true, QStringLiteral("45,30"));
    // The run must finish; if it does not, the script's own output is printed to explain why.
    ASSERT_TRUE(demo.run(120)) << demo.scriptOutput().toStdString();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(demo.done(), QStringLiteral("ok")) << demo.log().toStdString();

    const QStringList lines = demo.logLines(QStringLiteral("[demo] replay: "));
    // Exactly three replay lines are expected: what was found, what was selected, and the section.
    ASSERT_EQ(lines.size(), 3) << demo.log().toStdString();
    // Captures the found moment's start and end and its peak, then allows optional trailing detail
    // after a bar.
    static const QRegularExpression found(QStringLiteral(
        "^\\[demo\\] replay: “Loopback Match” 120\\.00 s, 100 points, phase ready, moments "
        "(\\d+\\.\\d\\d)-(\\d+\\.\\d\\d) peak (\\d+\\.\\d\\d) score \\d\\.\\d\\d( \\| .*)?$"));
    const QRegularExpressionMatch first = found.match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    // The most replayed moment holds the peak of the heat.
    EXPECT_LE(first.captured(1).toDouble(), 80.0);
    EXPECT_GE(first.captured(2).toDouble(), 80.0);
    // The peak may sit up to 2 s from 80 s, a little under two 1.2 s bins.
    EXPECT_NEAR(first.captured(3).toDouble(), 80.0, 2.0);
    // The selection must repeat the found start and end as the same text, so the two lines must
    // agree to the hundredth.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[demo] replay: selected ") + first.captured(1) + QLatin1Char('-')
                                    + first.captured(2) + QStringLiteral(", playhead ")))
        << lines[1].toStdString();
    // 45,30 is set the right way round.
    EXPECT_EQ(lines[2], QStringLiteral("[demo] replay: section 30.00-45.00"));

    // Each of the five pictures, from the graph to the zoomed section, must be a real image larger
    // than 400 × 300.
    for (const char* name : {"40-replay-graph.png", "41-replay-selected.png", "42-section-looking.png",
                             "43-section-selected.png", "44-section-zoomed.png"})
        EXPECT_TRUE(pictured(demo, QString::fromLatin1(name))) << name;
    // The details came from the canned file, the picture from the loopback server.
    EXPECT_TRUE(video.server.requests().contains(QStringLiteral("/stream.mp4"))) << video.server.requests().join(u' ').toStdString();
}

TEST(ReplayDemoTest, ASectionOfAVideoWithoutALengthIsRefused)
{
    HeadlessDemo demo;
    LoopbackVideo video;
    prepare(demo, video, false, QStringLiteral("30,45"));
    ASSERT_TRUE(demo.run(120)) << demo.scriptOutput().toStdString();
    // Without a length the run still draws the graph but refuses the section. The exit code is
    // nonzero, the section's first picture is never written, and the found line shows the length
    // as none.
    EXPECT_NE(demo.exitCode(), 0);
    EXPECT_EQ(demo.done(), QStringLiteral("failed: a section needs the video's length, and these details give none"))
        << demo.log().toStdString();
    EXPECT_TRUE(pictured(demo, QStringLiteral("40-replay-graph.png")));
    EXPECT_FALSE(QFile::exists(demo.output(QStringLiteral("42-section-looking.png"))));
    const QStringList lines = demo.logLines(QStringLiteral("[demo] replay: "));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[demo] replay: “Loopback Match” none s, 100 points, phase ready")))
        << lines[0].toStdString();
}

} // namespace
