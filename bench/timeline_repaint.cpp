// Timeline drawing figures: one repaint of the visible part of a 3-hour
// sequence of 200 pieces at 80 points per second (about 864,000 points of
// content), at the start, the middle and the end, then a scroll across the
// whole of it in steps of 400 points, each step repainted.
// Run by hand: ./build/bench/bench_timeline_repaint
#include "editor/EditorModel.h"
#include "editor/SequenceTimeline.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include "BenchSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Renders the viewport synchronously into the offscreen image and returns the milliseconds taken.
// The painter is created and ended inside the timed span, so its setup and flush count too. The
// same target is reused on every call.
double repaint(SequenceTimeline& strip, QImage& target)
{
    QElapsedTimer clock;
    clock.start();
    QPainter painter(&target);
    strip.viewport()->render(&painter);
    painter.end();
    return clock.nsecsElapsed() / 1e6;
}

// Takes a copy, sorts it and returns the upper middle value; 50 values give index 25. The input
// must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    AppCoordinator coordinator(&preferences, folder.filePath(QStringLiteral("Library")));

    // One 60 s source with its filmstrip and waveform; every piece cuts 54 s of it.
    const QString source = TestSupport::makeMedia(
        QStringLiteral("bench-timeline-60s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=320x180:rate=30:duration=60"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=60"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")});
    // Adoption may wait up to 120 s; a timeout stops the run with status 1.
    QFuture<MediaClip> adopted = coordinator.library()->adopt(source, QStringLiteral("Bench source"));
    if (!TestSupport::waitFor(adopted, 120000))
        return 1;
    const MediaClip clip = adopted.result();
    // Waits until the filmstrip and waveform work is done, so the repaints draw them; the next
    // print shows whether they arrived.
    TestSupport::waitUntil([&] { return coordinator.library()->pendingEnrichments() == 0; }, 120000);
    const std::optional<MediaClip> enriched = coordinator.library()->clip(clip.id);
    std::printf("source: %lld filmstrip pictures, waveform %s\n",
                static_cast<long long>(enriched ? enriched->filmstrip.size() : 0),
                enriched && enriched->waveform ? "yes" : "no");

    QList<TimelineClip> pieces;
    // Each piece runs from 3 s to 57 s, that is 54 s. 200 pieces make 10,800 s (3 h), which at 80
    // points a second is 864,000 points.
    for (int i = 0; i < 200; ++i)
        pieces.append(TimelineClip{QUuid::createUuid(), clip.id, 3, 57, std::nullopt});
    coordinator.timeline()->setClips(pieces);

    PlayerController player;
    EditorModel model(coordinator.editorServices(), &player);
    SequenceTimeline strip(&model);
    // The 1180-point width fixes how much of the content each repaint covers.
    strip.resize(1180, 128);
    strip.show();
    model.setZoom(80);
    // Lets the zoom and show take effect, so the content width and the scroll range are current
    // before they are read.
    QCoreApplication::processEvents();
    std::printf("content width: %.0f points, visible %d\n", strip.contentWidth(), strip.viewport()->width());

    // The target matches the viewport size and is reused by every repaint, so allocation is not
    // timed.
    QImage target(strip.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = strip.horizontalScrollBar();
    // The three positions are read from the scroll range once, when the list is built.
    for (const auto& [name, position] : {std::pair{"start", 0}, std::pair{"middle", bar->maximum() / 2},
                                         std::pair{"end", bar->maximum()}}) {
        bar->setValue(position);
        std::vector<double> times;
        for (int i = 0; i < 50; ++i)
            times.push_back(repaint(strip, target));
        std::printf("one repaint at the %s: median %.2f ms, worst %.2f ms\n", name, median(times),
                    *std::max_element(times.begin(), times.end()));
    }

    std::vector<double> steps;
    QElapsedTimer whole;
    whole.start();
    // Steps of 400 from 0 up to and including the maximum; a maximum of 800 would give three
    // steps, at 0, 400 and 800.
    for (int x = 0; x <= bar->maximum(); x += 400) {
        bar->setValue(x);
        steps.push_back(repaint(strip, target));
    }
    // The total covers the scroll-bar changes as well as the repaints, so it can exceed the sum of
    // the steps.
    const double total = whole.nsecsElapsed() / 1e6;
    std::printf("scroll across: %zu steps of 400 points in %.0f ms; per step median %.2f ms, worst %.2f ms\n",
                steps.size(), total, median(steps), *std::max_element(steps.begin(), steps.end()));
    return 0;
}
