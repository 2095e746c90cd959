// Quick Cut drawing figures: a spoken clip plays in the vertical layout with
// captions on; at each of the player's time reports the window is drawn at once,
// and the time of that draw is recorded (median and worst). A 5 ms timer
// watches the main thread and reports every stall over 50 ms.
// Run by hand: ./build/bench/bench_quickcut_window (under a display, or
// offscreen by default). QUICKCUT_BENCH_HOLD=seconds keeps the window open
// after the run, for a screenshot.
#include "captions/CaptionController.h"
#include "library/ClipLibrary.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include "BenchSupport.h"
#include "SpokenClip.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    Preferences preferences(root.filePath(QStringLiteral("settings.ini")));
    AppCoordinator coordinator(&preferences, root.filePath(QStringLiteral("Library")));
    QFuture<MediaClip> adopted = coordinator.library()->adopt(SpokenClip::path(), QStringLiteral("Spoken"));
    if (!TestSupport::waitFor(adopted) || adopted.resultCount() == 0) {
        std::printf("could not adopt the spoken clip\n");
        return 1;
    }
    const MediaClip clip = adopted.result();
    coordinator.showQuickCut(clip);
    auto* controller = coordinator.automation().quickCut();
    QuickCutModel* model = controller->model();
    model->makeVertical(Reframe::Style::blur);
    QFuture<void> listened = model->addCaptions(false);
    TestSupport::waitFor(listened, 120000);
    if (!model->captions()->isOn()) {
        std::printf("the captions did not come on\n");
        return 1;
    }

    // Main-thread stalls: gaps between 5 ms ticks.
    QElapsedTimer tick;
    tick.start();
    double worstGap = 0;
    int stalls = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double gap = tick.nsecsElapsed() / 1e6;
        tick.restart();
        worstGap = std::max(worstGap, gap);
        if (gap > 50)
            ++stalls;
    });

    // Every time report while playing (one per shown frame, 30 a second)
    // drawn at once into the whole window.
    std::vector<double> draws;
    PlayerController* player = controller->player();
    QWidget* window = controller->window();
    QObject::connect(player, &PlayerController::currentTimeChanged, window, [&] {
        QElapsedTimer draw;
        draw.start();
        window->repaint();
        draws.push_back(draw.nsecsElapsed() / 1e6);
    });

    const int rounds = 3;
    watch.start();
    tick.restart();
    for (int round = 0; round < rounds; ++round) {
        player->seek(0);
        player->play();
        TestSupport::waitUntil([&] { return player->isPlaying(); }, 5000);
        TestSupport::waitUntil([&] { return !player->isPlaying(); }, 30000);
    }
    watch.stop();
    if (draws.empty()) {
        std::printf("no frame was shown\n");
        return 1;
    }
    std::printf("Quick Cut, vertical 9:16 with captions on, %d plays of a %.1f s clip at %dx%d window:\n", rounds,
                clip.duration, window->width(), window->height());
    std::printf("  frames drawn %zu: median %.2f ms, p90 %.2f ms, worst %.2f ms\n", draws.size(),
                percentile(draws, 0.5), percentile(draws, 0.9), percentile(draws, 1.0));
    std::printf("  main thread: longest gap between 5 ms ticks %.1f ms, gaps over 50 ms: %d\n", worstGap, stalls);

    std::fflush(stdout);
    if (const int hold = qEnvironmentVariableIntValue("QUICKCUT_BENCH_HOLD"); hold > 0) {
        QTimer::singleShot(500, player, [player] {
            player->player()->pause();
            player->seek(1.2);
        });
        QTimer::singleShot(hold * 1000, &app, &QApplication::quit);
        app.exec();
    }
    if (QWidget* open = coordinator.quickCutWindow())
        open->close();
    return 0;
}
