/*
 * Waits on the tour's state by polling it through DemoRun's pauses, as coroutines the tour awaits.
 * until() asks its callback every lookSeconds and needs two empty answers in a row. windows()
 * builds that callback from the coordinator's Automation surface, held in a shared pointer that
 * the lambda captures so the surface lives as long as the wait. On visible runs it also pads the
 * wait.
 */
#include "demo/WindowSettle.h"

#include "demo/DemoError.h"
#include "demo/DemoMode.h"
#include "demo/DemoRun.h"
#include "demo/DemoText.h"
#include "shell/AppCoordinator.h"
#include "shell/Automation.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <memory>
#include <optional>

namespace WindowSettle {

namespace {

QDeadlineTimer deadline(double seconds)
{
    // Fractions of a millisecond are dropped: 0.05 s gives 50 ms.
    return QDeadlineTimer(static_cast<qint64>(seconds * 1000));
}

} // namespace

DemoTask until(DemoRun& run, std::function<QString()> waitingFor, QString step, double limit)
{
    const QDeadlineTimer timer = deadline(limit);
    int settledLooks = 0;
    // What was awaited last, for the error: the look the limit ends on may
    // just have found nothing.
    QString awaited = QStringLiteral("the windows to settle");
    for (;;) {
        const QString waiting = waitingFor();
        // Any non-empty answer sets the count back to zero, so the two settled looks must come one
        // right after the other.
        settledLooks = waiting.isEmpty() ? settledLooks + 1 : 0;
        if (settledLooks >= 2)
            co_return;
        if (!waiting.isEmpty())
            awaited = waiting;
        // The limit is checked after the look and before the pause, so a state that settles on the
        // last look still lets the wait finish.
        if (timer.hasExpired())
            throw DemoError(
                QStringLiteral("%1: still waiting for %2 after %3 s").arg(step, awaited, DemoText::number(limit)));
        co_await run.pause(lookSeconds);
    }
}

DemoTask windows(DemoRun& run, QString step, double watchSeconds)
{
    QElapsedTimer watched;
    watched.start();
    // One surface for the whole wait: it keeps what it saw of each player.
    const auto looks = std::make_shared<std::optional<Automation>>();
    // Without a coordinator the optional stays empty and the callback gives empty text, so the
    // wait ends after two looks.
    if (AppCoordinator* coordinator = run.coordinator())
        looks->emplace(coordinator->automation());
    const std::function<QString()> waiting = [looks] { return *looks ? (*looks)->waitingFor() : QString(); };
    const DemoTask settling = until(run, waiting, step);
    co_await settling;
    if (!DemoMode::isHidden()) {
        // The padding counts the time already spent settling: a 2 s settle with watchSeconds 3
        // pauses 1 s more, and a settle that took longer adds nothing.
        const double left = watchSeconds - watched.elapsed() / 1000.0;
        if (left > 0)
            co_await run.pause(left);
    }
}

} // namespace WindowSettle
