/*
 * Runs ffmpeg on the statements ReframeFilter::chain builds from a LayoutPlan, then probes the
 * encoded file. It checks that the result has the plan's canvas size, the source's 25/1 rate and
 * one-second length, and square pixels for any canvas other than original. run() makes the
 * statements the whole -filter_complex graph, maps the pad [out], and returns facts() about
 * out.mp4 in the caller's temporary folder. The parameterised cases cover the canvas and style
 * pairs, and two further tests feed a one-pixel source and join two chains in one graph through
 * distinct prefixes.
 */
#include "core/reframe/ReframeFilter.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A 1920 × 1080 clip at 25 frames a second, one second long.
QString source()
{
    // Generates the clip with ffmpeg's lavfi testsrc2 source, encoded as H.264 in yuv420p, so
    // every case starts from the same 1920 × 1080, 25/1 input.
    return TestSupport::makeMedia(
        QStringLiteral("reframe-source.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=1"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p")});
}

// Holds only the fields the tests compare; width and height stay 0 when the probe lists no video
// stream.
struct VideoFacts {
    int width = 0;
    int height = 0;
    QString frameRate;
    QString sampleAspect;
    double duration = 0;
};

// Takes size, r_frame_rate and sample_aspect_ratio as ffprobe reports them, as strings for the
// last two; with several video streams the last one wins. Duration comes from a separate probe
// call.
VideoFacts facts(const QString& path)
{
    const QJsonObject probe = TestSupport::probe(path);
    VideoFacts result;
    for (const QJsonValue& value : probe.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        // Audio or other streams are skipped, so only video fields are filled.
        if (stream.value(QStringLiteral("codec_type")).toString() != QLatin1String("video"))
            continue;
        result.width = stream.value(QStringLiteral("width")).toInt();
        result.height = stream.value(QStringLiteral("height")).toInt();
        result.frameRate = stream.value(QStringLiteral("r_frame_rate")).toString();
        result.sampleAspect = stream.value(QStringLiteral("sample_aspect_ratio")).toString();
    }
    result.duration = TestSupport::probeDuration(path);
    return result;
}

// Runs ffmpeg with the statements as the whole graph, mapping the pad "out".
VideoFacts run(const QStringList& statements, const QTemporaryDir& dir, const QString& input = source())
{
    // Every call in one folder writes the same out.mp4, overwritten thanks to -y.
    const QString output = dir.filePath(QStringLiteral("out.mp4"));
    QByteArray log;
    // -loglevel error keeps the captured log to errors, which are printed with the joined graph if
    // ffmpeg fails.
    const int code = TestSupport::runProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
         QStringLiteral("-i"), input, QStringLiteral("-filter_complex"), statements.join(QLatin1Char(';')),
         QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         output},
        &log);
    // A non-zero exit is recorded but not fatal, so the caller's size and rate checks still run
    // and report as well.
    EXPECT_EQ(code, 0) << log.toStdString() << "\n" << statements.join(QLatin1Char(';')).toStdString();
    return facts(output);
}

// faceOnTop false marks a face-below variant; it changes the printed case and the test name.
struct RunCase {
    CanvasShape canvas;
    Reframe::Style style;
    bool faceOnTop;
};

// gtest uses this to print a failing case as canvas and style raw values instead of bytes.
void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << CanvasShapes::rawValue(c.canvas).toStdString() << " " << ReframeStyles::rawValue(c.style).toStdString()
         << (c.faceOnTop ? "" : " face below");
}

class ReframeFilterRun : public testing::TestWithParam<RunCase> {};

TEST_P(ReframeFilterRun, GivesTheCanvasAtTheSourceRateAndLength)
{
    const RunCase c = GetParam();
    Reframe reframe;
    reframe.canvas = c.canvas;
    reframe.style = c.style;
    reframe.faceOnTop = c.faceOnTop;
    // The plan is built for the same 1920 × 1080 size the source clip has, so its output size is
    // what ffmpeg should produce.
    const LayoutPlan plan = LayoutPlan::make(reframe, 1920, 1080);
    QTemporaryDir dir;
    // 0:v is the first input's video, out is the pad run() maps, and rf prefixes the chain's inner
    // pad names.
    const VideoFacts result = run(ReframeFilter::chain(plan, QStringLiteral("0:v"), QStringLiteral("out"),
                                                       QStringLiteral("rf")),
                                  dir);
    EXPECT_EQ(result.width, plan.outputWidth);
    EXPECT_EQ(result.height, plan.outputHeight);
    // ffprobe gives the rate as a fraction, so 25 frames a second reads 25/1.
    EXPECT_EQ(result.frameRate, QStringLiteral("25/1"));
    // One frame at 25 fps lasts 0.04 s, so 0.05 allows about one frame of difference.
    EXPECT_NEAR(result.duration, 1.0, 0.05);
    // Square pixels are required only for canvases other than original.
    if (c.canvas != CanvasShape::original) {
        EXPECT_EQ(result.sampleAspect, QStringLiteral("1:1"));
    }
}

// Joins the canvas and style raw values with an underscore and appends _faceBelow when faceOnTop
// is false, so the two split variants get distinct names.
std::string caseName(const testing::TestParamInfo<RunCase>& info)
{
    return (CanvasShapes::rawValue(info.param.canvas) + QLatin1Char('_') + ReframeStyles::rawValue(info.param.style)
            + (info.param.faceOnTop ? QString() : QStringLiteral("_faceBelow")))
        .toStdString();
}

// Eleven cases: original only with fill, and the face-below variant only for portrait split and
// square split.
INSTANTIATE_TEST_SUITE_P(
    EveryCanvasAndStyle, ReframeFilterRun,
    testing::Values(RunCase{CanvasShape::original, Reframe::Style::fill, true},
                    RunCase{CanvasShape::portrait, Reframe::Style::fill, true},
                    RunCase{CanvasShape::portrait, Reframe::Style::split, true},
                    RunCase{CanvasShape::portrait, Reframe::Style::split, false},
                    RunCase{CanvasShape::portrait, Reframe::Style::blur, true},
                    RunCase{CanvasShape::portrait45, Reframe::Style::fill, true},
                    RunCase{CanvasShape::portrait45, Reframe::Style::split, true},
                    RunCase{CanvasShape::portrait45, Reframe::Style::blur, true},
                    RunCase{CanvasShape::square, Reframe::Style::fill, true},
                    RunCase{CanvasShape::square, Reframe::Style::split, false},
                    RunCase{CanvasShape::square, Reframe::Style::blur, true}),
    caseName);

// A picture one pixel across still fills the canvas in every style.
TEST(ReframeFilterRun, ASinglePixelSourceFillsTheCanvas)
{
    // A 2 × 2 red picture scaled down to 1 × 1 and stored losslessly as FFV1.
    const QString dot = TestSupport::makeMedia(
        QStringLiteral("single-pixel.mkv"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:size=2x2:rate=25:duration=1"), QStringLiteral("-vf"), QStringLiteral("scale=1:1"),
         QStringLiteral("-c:v"), QStringLiteral("ffv1")});
    // An empty path means the clip could not be made, so the test stops before any run.
    ASSERT_FALSE(dot.isEmpty());
    for (const Reframe::Style style : ReframeStyles::allCases()) {
        SCOPED_TRACE(ReframeStyles::rawValue(style).toStdString());
        Reframe reframe;
        reframe.canvas = CanvasShape::portrait;
        reframe.style = style;
        // For a 1 × 1 source, each style's crops and scales must still reach the full 1080 × 1920
        // portrait canvas.
        const LayoutPlan plan = LayoutPlan::make(reframe, 1, 1);
        QTemporaryDir dir;
        const VideoFacts result =
            run(ReframeFilter::chain(plan, QStringLiteral("0:v"), QStringLiteral("out"), QStringLiteral("rf")), dir, dot);
        EXPECT_EQ(result.width, 1080);
        EXPECT_EQ(result.height, 1920);
    }
}

TEST(ReframeFilterRun, SeveralStagesShareOneGraph)
{
    // Two reframed segments side by side in one graph, as a sequence export
    // joins its segments: the prefixes keep the stages apart.
    Reframe split;
    split.canvas = CanvasShape::portrait;
    split.style = Reframe::Style::split;
    Reframe blur = split;
    blur.style = Reframe::Style::blur;
    // Splits the input into pre0 and pre1, one branch for each chain.
    QStringList statements{QStringLiteral("[0:v]split=2[pre0][pre1]")};
    // The prefixes c0x and c1x keep the two chains' inner pad names from colliding in the joined
    // graph.
    statements += ReframeFilter::chain(LayoutPlan::make(split, 1920, 1080), "pre0", "framed0", "c0x");
    statements += ReframeFilter::chain(LayoutPlan::make(blur, 1920, 1080), "pre1", "framed1", "c1x");
    statements << QStringLiteral("[framed0][framed1]hstack=inputs=2[out]");
    QTemporaryDir dir;
    const VideoFacts result = run(statements, dir);
    // Two 1080-wide portrait canvases side by side give 2 × 1080 = 2160 across, and 1920 down.
    EXPECT_EQ(result.width, 2160);
    EXPECT_EQ(result.height, 1920);
}

} // namespace
