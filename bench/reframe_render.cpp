// Speed of the live vertical preview's renderer: one 1080p frame drawn into
// 1080 × 1920 in each layout, and the same at the player's largest frame.
// Run by hand:
//   ./build/bench/bench_reframe_render
#include "reframe/ReframeRenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A busy 1920 × 1080 frame, as the player hands it over (RGB32).
QImage frame()
{
    // RGB32 matches what the player hands over, so the renderer takes the same path as it does
    // live.
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::darkYellow);
    painter.fillRect(image.rect(), gradient);
    // 200 boxes of 40 × 20 are placed by steps of 97 and 53 taken modulo 1900 and 1060, which
    // keeps each box inside the frame. For i = 20, x = 1940 % 1900 = 40 and y = 1060 % 1060 = 0.
    // Hues step 37° around the circle.
    for (int i = 0; i < 200; ++i)
        painter.fillRect((i * 97) % 1900, (i * 53) % 1060, 40, 20, QColor::fromHsv((i * 37) % 360, 200, 230));
    return image;
}

// Milliseconds taken from the sorted run times.
struct Timing {
    double fastest = 0;
    double median = 0;
    double worst = 0;
};

Timing measure(ReframeRenderer& renderer, const QImage& image, int runs)
{
    // Five untimed renders come first, so start-up costs stay out of the timed runs.
    for (int i = 0; i < 5; ++i)
        (void)renderer.render(image);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage result = renderer.render(image);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // A null result is reported, but its time still counts.
        if (result.isNull())
            std::printf("no picture\n");
    }
    std::sort(times.begin(), times.end());
    // After sorting, front is the fastest and back the slowest. Index size/2 takes the upper of
    // the two middle values: with 200 runs that is index 100.
    return {times.front(), times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform already chosen, otherwise offscreen; this must happen before the
    // application is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QImage image = frame();
    const struct {
        const char* name;
        Reframe::Style style;
    } layouts[] = {{"fill", Reframe::Style::fill}, {"face cam + game", Reframe::Style::split},
                   {"blurred fill", Reframe::Style::blur}};
    constexpr int runs = 200;
    std::printf("1920x1080 frame to 1080x1920, %d frames each (target under 8 ms):\n", runs);
    for (const auto& layout : layouts) {
        // A fresh Reframe for each layout, with only the canvas and style set, so no layout
        // inherits another's settings.
        Reframe reframe;
        reframe.canvas = CanvasShape::portrait;
        reframe.style = layout.style;
        // The renderer is told the source size, which matches the 1920 × 1080 test frame.
        ReframeRenderer renderer(1920, 1080, reframe);
        const Timing timing = measure(renderer, image, runs);
        std::printf("  %-16s fastest %.2f ms, median %.2f ms, slowest %.2f ms\n", layout.name, timing.fastest,
                    timing.median, timing.worst);
    }
    // The square canvas is measured once, in the blurred style only.
    Reframe square;
    square.canvas = CanvasShape::square;
    square.style = Reframe::Style::blur;
    ReframeRenderer renderer(1920, 1080, square);
    const Timing timing = measure(renderer, image, runs);
    std::printf("1920x1080 frame to 1080x1080, blurred fill: fastest %.2f ms, median %.2f ms, slowest %.2f ms\n",
                timing.fastest, timing.median, timing.worst);
    return 0;
}
