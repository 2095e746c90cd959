/*
 * Checks that ReframeRenderer, drawing in process, gives the same picture ffmpeg makes with
 * ReframeFilter's statements for one LayoutPlan. ffmpeg first builds a still, a test pattern with
 * the face photo over it. filtered() runs the filter chain on that still, and psnr() scores the
 * two pictures against a 30 dB bar. The tests compare each canvas and style pair, show that a crop
 * 6 pixels off falls below the bar, feed a half-size frame for the same crops, and check lastDrawn
 * and black output for empty input.
 */
#include "core/reframe/ReframeFilter.h"
#include "reframe/ReframeRenderer.h"

#include "ReframeMedia.h"
#include "TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// A 1920 × 1080 still: ffmpeg's test pattern with the face photograph over
// its right half, so each crop sees both sharp edges and a photograph.
QString framePath()
{
    // Scales the photo to 900 × 900 and places it at x 960, y 90, covering 960–1860 across and
    // 90–990 down. The output is one RGB PNG.
    return TestSupport::makeMedia(
        QStringLiteral("reframe-frame.png"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1920x1080:rate=1"), QStringLiteral("-i"), ReframeMedia::facePhotoPath(),
         QStringLiteral("-filter_complex"), QStringLiteral("[1:v]scale=900:900[photo];[0:v][photo]overlay=960:90"),
         QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")});
}

QImage frame()
{
    // RGB32, so psnr() can read each pixel as one QRgb word.
    return QImage(framePath()).convertToFormat(QImage::Format_RGB32);
}

// The picture ffmpeg's filter stage makes of the frame with the plan.
QImage filtered(const LayoutPlan& plan)
{
    // The folder and its out.png go when this returns; the image is loaded in the return
    // expression, before that.
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.png"));
    QByteArray log;
    const QStringList statements = ReframeFilter::chain(plan, QStringLiteral("0:v"), QStringLiteral("out"),
                                                        QStringLiteral("rf"));
    // -frames:v 1 writes one picture, since the input is a single still.
    const int code = TestSupport::runProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
         QStringLiteral("-i"), framePath(), QStringLiteral("-filter_complex"), statements.join(QLatin1Char(';')),
         QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-frames:v"), QStringLiteral("1"),
         QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), output},
        &log);
    EXPECT_EQ(code, 0) << log.toStdString();
    return QImage(output).convertToFormat(QImage::Format_RGB32);
}

// Peak signal-to-noise ratio of two pictures of one size over a rectangle,
// in dB (the three colour channels).
double psnr(const QImage& a, const QImage& b, QRect area = {})
{
    // A null area means all of a; b must cover the same rows and columns.
    if (area.isNull())
        area = a.rect();
    double sum = 0;
    // QRect's bottom and right are inclusive, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const double dr = qRed(lineA[x]) - qRed(lineB[x]);
            const double dg = qGreen(lineA[x]) - qGreen(lineB[x]);
            const double db = qBlue(lineA[x]) - qBlue(lineB[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    // Averages over every channel sample; for example, a 10 × 10 area has 300 of them.
    const double mse = sum / (3.0 * area.width() * area.height());
    // Identical pictures give mse 0, which log10 cannot take, so they score 100. Otherwise, an mse
    // of 65.025 gives 10·log10(65025 / 65.025) = 10·log10(1000) = 30 dB, the bar the tests use.
    return mse == 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mse);
}

QImage reduced(const QImage& image, int factor)
{
    // Uses integer division, so 1080 / 8 = 135. Smooth scaling averages neighbouring pixels, so
    // small differences in method fade out.
    return image.scaled(image.width() / factor, image.height() / factor, Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QRect rect(const PixelRect& r)
{
    // Converts each coordinate to int, dropping any fraction.
    return QRect(int(r.x), int(r.y), int(r.width), int(r.height));
}

struct Case {
    CanvasShape canvas;
    Reframe::Style style;
    // Defaults to true, so most cases give only canvas and style.
    bool faceOnTop = true;
};

// Leaves out faceOnTop, so a face-below case prints like its sibling; caseName still tells them
// apart.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << CanvasShapes::rawValue(c.canvas).toStdString() << " " << ReframeStyles::rawValue(c.style).toStdString();
}

// A framing away from the defaults, so a misplaced crop shows.
Reframe framing(const Case& c)
{
    Reframe reframe;
    reframe.canvas = c.canvas;
    reframe.style = c.style;
    reframe.faceOnTop = c.faceOnTop;
    reframe.fill = {0.62, 0.4, 1.6};
    reframe.face = {0.74, 0.3, 2.5};
    reframe.game = {0.3, 0.55, 1.2};
    reframe.faceFraction = 0.43;
    return reframe;
}

class ReframeRendererAgainstFilter : public testing::TestWithParam<Case> {};

TEST_P(ReframeRendererAgainstFilter, DrawsThePictureOfTheFilterStage)
{
    // ffmpeg's plan and the renderer both start from a 1920 × 1080 source and the same framing.
    const LayoutPlan plan = LayoutPlan::make(framing(GetParam()), 1920, 1080);
    const QImage expected = filtered(plan);
    // Built from the source size and the framing, not from the plan.
    ReframeRenderer renderer(1920, 1080, framing(GetParam()));
    const QImage drawn = renderer.render(frame());
    ASSERT_EQ(drawn.size(), QSize(plan.outputWidth, plan.outputHeight));
    ASSERT_EQ(expected.size(), drawn.size());
    if (plan.blurredBackdrop) {
        // The panel itself is sharp; the backdrop's blur differs in method,
        // so the whole picture is compared at an eighth of its size. ffmpeg
        // overlays a 4:2:0 picture at even offsets only, so on a canvas whose
        // panel starts on an odd row its panel sits one row higher.
        const QRect panel = rect(plan.panels.first().destination);
        // Rounds the panel's origin down to even numbers: a panel starting at row 421 is compared
        // with ffmpeg's at row 420, and columns are handled likewise.
        const QRect overlaid = panel.translated(-(panel.x() % 2), -(panel.y() % 2));
        EXPECT_GT(psnr(drawn.copy(panel), expected.copy(overlaid)), 30);
        // 1080 × 1920 reduced by a factor of 8 is 135 × 240.
        EXPECT_GT(psnr(reduced(drawn, 8), reduced(expected, 8)), 30);
    } else {
        // Without a blurred backdrop, the whole picture is compared at full size.
        EXPECT_GT(psnr(drawn, expected), 30);
    }
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return (CanvasShapes::rawValue(info.param.canvas) + QLatin1Char('_') + ReframeStyles::rawValue(info.param.style)
            + (info.param.faceOnTop ? QString() : QStringLiteral("_faceBelow")))
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryStyleAndCanvas, ReframeRendererAgainstFilter,
                         testing::Values(Case{CanvasShape::original, Reframe::Style::fill},
                                         Case{CanvasShape::portrait, Reframe::Style::fill},
                                         Case{CanvasShape::portrait, Reframe::Style::split},
                                         Case{CanvasShape::portrait, Reframe::Style::split, false},
                                         Case{CanvasShape::portrait, Reframe::Style::blur},
                                         Case{CanvasShape::portrait45, Reframe::Style::fill},
                                         Case{CanvasShape::portrait45, Reframe::Style::split},
                                         Case{CanvasShape::portrait45, Reframe::Style::blur},
                                         Case{CanvasShape::square, Reframe::Style::fill},
                                         Case{CanvasShape::square, Reframe::Style::split, false},
                                         Case{CanvasShape::square, Reframe::Style::blur}),
                         caseName);

TEST(ReframeRenderer, MisplacedCropsWouldShow)
{
    // The comparison is sharp enough to catch a crop a few pixels off.
    const Case c{CanvasShape::portrait, Reframe::Style::fill};
    // Not const: the crop is changed after ffmpeg's picture was made from the unchanged plan.
    LayoutPlan plan = LayoutPlan::make(framing(c), 1920, 1080);
    const QImage expected = filtered(plan);
    // Moves the first panel's crop 6 pixels to the right.
    plan.panels.first().crop.x += 6;
    // The static draw takes the plan itself, so the changed crop is drawn as it stands.
    EXPECT_LT(psnr(ReframeRenderer::draw(frame(), plan, 1920, 1080), expected), 30);
}

TEST(ReframeRenderer, FrameAtHalfSizeGivesTheSameCrops)
{
    const Reframe reframe = framing({CanvasShape::portrait, Reframe::Style::split});
    ReframeRenderer renderer(1920, 1080, reframe);
    const QImage full = renderer.render(frame());
    // The renderer keeps its 1920 × 1080 source size while fed a 960 × 540 frame, and its output
    // stays 1080 × 1920.
    const QImage half = renderer.render(frame().scaled(960, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ASSERT_EQ(half.size(), QSize(1080, 1920));
    // Half the detail, the same places: alike at a quarter of the size.
    EXPECT_GT(psnr(reduced(half, 4), reduced(full, 4)), 30);
}

TEST(ReframeRenderer, RecordsEveryFrameDrawnWithItsFraming)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    ReframeRenderer renderer(1920, 1080, reframe);
    // Before any render, lastDrawn holds no framing and a count of 0.
    EXPECT_FALSE(renderer.lastDrawn().reframe);
    EXPECT_EQ(renderer.lastDrawn().count, 0);

    // Its pixels are never set; only sizes and the record matter here.
    const QImage small(192, 108, QImage::Format_RGB32);
    (void)renderer.render(small);
    Reframe square = reframe.on(CanvasShape::square);
    // Setting a framing alone is not a drawing: lastDrawn keeps the portrait framing until the
    // next render.
    renderer.setReframe(square);
    EXPECT_EQ(renderer.lastDrawn().reframe, reframe);
    const QImage drawn = renderer.render(small);
    EXPECT_EQ(renderer.lastDrawn().reframe, square);
    EXPECT_EQ(renderer.lastDrawn().count, 2);
    // The square canvas gives 1080 × 1080.
    EXPECT_EQ(drawn.size(), QSize(1080, 1080));
}

TEST(ReframeRenderer, NoFrameOrNoSourceSizeGivesBlack)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    const LayoutPlan plan = LayoutPlan::make(reframe, 1920, 1080);
    // With a null frame the canvas keeps its plan size and is black at its centre.
    const QImage none = ReframeRenderer::draw(QImage(), plan, 1920, 1080);
    ASSERT_EQ(none.size(), QSize(1080, 1920));
    EXPECT_EQ(none.pixel(540, 960), qRgb(0, 0, 0));
    QImage white(64, 36, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A source size of 0 × 0 gives black even for a white frame.
    EXPECT_EQ(ReframeRenderer::draw(white, plan, 0, 0).pixel(540, 960), qRgb(0, 0, 0));
}

} // namespace
