/*
 * Measures how far the result pane trails the Quick Cut player and how long single interface steps
 * take, writing each finding to the debug log. The constructor hooks two signals: a handed frame
 * records the player's position, and a landed picture copies that position into the shown time and
 * keeps the framing it drew. The follower time is therefore the newest handed frame at the moment
 * the latest picture arrived. watch and pull are coroutines that wait through the DemoRun, so
 * other work runs between their samples. step blocks the thread except for a short settle loop
 * after each repetition.
 */
#include "demo/LagMeasures.h"

#include "demo/DemoRun.h"
#include "demo/SyntheticDrag.h"
#include "library/MediaPlayer.h"
#include "library/PlayerController.h"
#include "core/log/DebugLog.h"
#include "quickcut/QuickCutModel.h"
#include "reframe/ReframePreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// Processor time of the whole process, all threads, in seconds.
double processorSeconds()
{
    timespec now{};
    // A failed read gives 0 rather than an error.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return 0;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

QString twoPlaces(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace

LagMeasures::LagMeasures(DemoRun& run, QuickCutModel* model, QWidget* window, QObject* parent)
    : QObject(parent), m_run(run), m_model(model), m_window(window)
{
    // Without a model nothing is connected and both times stay 0, so every drift read later is 0.
    if (!model)
        return;
    if (PlayerController* player = model->player()) {
        // Both start at the current position, so drift starts at 0 instead of at the player's
        // position before the first picture lands.
        m_newestFrame = m_shown = player->player()->position();
        connect(player, &PlayerController::frameChanged, this, &LagMeasures::frameHanded);
    }
    // Only pictures move the shown time; frames alone just update the newest-frame mark.
    connect(model->preview(), &ReframePreview::pictureChanged, this, &LagMeasures::pictureLanded);
}

void LagMeasures::frameHanded()
{
    if (m_model && m_model->player())
        m_newestFrame = m_model->player()->player()->position();
}

void LagMeasures::pictureLanded()
{
    // The frame handed most recently before this picture becomes the shown time; frames handed
    // after it wait for the next picture.
    m_shown = m_newestFrame;
    // The preview starts its next picture only after announcing this one, so
    // what it drew last is what it shows now.
    if (m_model)
        m_shownFraming = m_model->preview()->lastDrawn().reframe;
}

double LagMeasures::leaderTime() const
{
    // 0 once the model or its player is gone.
    return m_model && m_model->player() ? m_model->player()->player()->position() : 0;
}

double LagMeasures::followerTime() const
{
    return m_shown;
}

int LagMeasures::processorPercent(double processorSeconds, double elapsedSeconds)
{
    // Zero or negative elapsed time, NaN in either value or an infinite processor time gives 0.
    // Processor time counts every thread, so 1.5 s over 1.0 s gives 150, more than one core.
    if (!(elapsedSeconds > 0) || !std::isfinite(processorSeconds))
        return 0;
    // Truncates: 0.999 s over 1 s gives 99.
    return int(std::trunc(processorSeconds / elapsedSeconds * 100));
}

bool LagMeasures::jumped(double previous, double now)
{
    // A jump is a step back of more than a millisecond or forward of more than a quarter second:
    // from 1.0, both 0.9985 and 1.3 count, while 0.9995 and 1.2 do not.
    return now < previous - 0.001 || now - previous > 0.25;
}

double LagMeasures::typical(QList<double> sorted)
{
    std::sort(sorted.begin(), sorted.end());
    // With an even count this is the upper of the two middle elements: 40 times give index 20. An
    // empty list gives 0.
    return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
}

DemoTask LagMeasures::watch(QString label, double duration, std::function<void()> during)
{
    QElapsedTimer clock;
    clock.start();
    const double leaderStart = leaderTime();
    const double followerStart = followerTime();
    const double processorStart = processorSeconds();
    // lastTick starts at 0, so the first stall is measured from the start of the watch.
    double lastTick = 0;
    int samples = 0;
    double driftSum = 0;
    double worstDrift = 0;
    int seen = 0;
    double previousFollower = followerStart;
    double longestStall = 0;

    while (seconds(clock) < duration) {
        // during runs once per sample, before each wait, so its effect is spread over the whole
        // watch.
        if (during)
            during();
        try {
            co_await m_run.pause(sampleSeconds);
        } catch (const CancelledError&) {
            // Only shortens the wait before this sample.
        }
        const double now = seconds(clock);
        // Any time beyond the expected 33 ms wait counts as stall: a tick arriving 0.050 s after
        // the last gives 0.017.
        longestStall = std::max(longestStall, now - lastTick - sampleSeconds);
        lastTick = now;
        const double leader = leaderTime();
        const double follower = followerTime();
        const double drift = std::abs(leader - follower);
        worstDrift = std::max(worstDrift, drift);
        driftSum += drift;
        ++samples;
        // seen counts jumps of the pane's time in either direction.
        if (jumped(previousFollower, follower))
            ++seen;
        previousFollower = follower;
    }

    // elapsed can exceed duration by up to one wait, since the loop tests the clock before
    // waiting.
    const double elapsed = seconds(clock);
    const int processor = processorPercent(processorSeconds() - processorStart, elapsed);
    debugLog(QStringLiteral("[demo] lag: ") + label + QStringLiteral(": in ") + twoPlaces(elapsed) +
             QStringLiteral(" s the player moved ") + twoPlaces(leaderTime() - leaderStart) +
             QStringLiteral(" s, the result pane ") + twoPlaces(followerTime() - followerStart) +
             QStringLiteral(" s; apart ") + twoPlaces(driftSum / std::max(samples, 1)) +
             QStringLiteral(" s on average, ") + twoPlaces(worstDrift) +
             QStringLiteral(" s at worst; pulled back into step 0 times (%1 seen); longest stall ").arg(seen) +
             twoPlaces(longestStall) + QStringLiteral(" s; processor %1% of one core").arg(processor));
}

void LagMeasures::step(const QString& label, bool writing, const std::function<void()>& action)
{
    QList<double> times;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        QElapsedTimer clock;
        clock.start();
        action();
        // Four keys, each set to a fresh random number in [0, 1) on every repetition.
        if (writing && m_suite)
            for (const char* key : {"a", "b", "c", "d"})
                m_suite->setValue(QLatin1String(key), QRandomGenerator::global()->generateDouble());
        if (m_window) {
            // Lay out and paint now, as the screen would show the step.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            m_window->repaint();
        }
        // The clock stops after layout and painting but before the settle loop, so it covers the
        // action, any writes and one synchronous repaint.
        times.append(double(clock.nsecsElapsed()) / 1e6);
        // Timers, frames and drawing that the step set off run outside the measure.
        QEventLoop settle;
        // About 20 ms of event processing between repetitions; the timer's context is the local
        // loop, so it cannot fire after the loop is gone.
        QTimer::singleShot(20, Qt::PreciseTimer, &settle, &QEventLoop::quit);
        settle.exec();
    }
    // Sorted here for times.last(), the worst; typical sorts its own copy.
    std::sort(times.begin(), times.end());
    debugLog(QStringLiteral("[demo] lag: one step of ") + label + QStringLiteral(": ") + twoPlaces(typical(times)) +
             QStringLiteral(" ms typically, ") + twoPlaces(times.last()) + QStringLiteral(" ms at worst"));
}

DemoTask LagMeasures::pull(QPointF point, double paneWidth, std::function<double()> watched)
{
    // Cleared first, so an early return for a missing window leaves pulled() empty rather than
    // holding the previous drag.
    m_pulled.clear();
    const QPointer<QWidget> window = m_window;
    if (!window)
        co_return;
    const double start = watched();
    // The target is chosen once at the press point, and every later event goes to it.
    const QPointer<QWidget> target = SyntheticDrag::pressTarget(window, point);
    const auto send = [&](QEvent::Type type, QPointF at) {
        // Events stop silently once the window or the target is destroyed.
        if (window && target)
            SyntheticDrag::send(window, target, type, at);
    };
    send(QEvent::MouseButtonPress, point);
    QPointF at = point;
    try {
        for (int index = 1; index <= dragSteps; ++index) {
            co_await m_run.pause(0.03);
            // index × 80 ÷ 16 puts the pointer 5 points further right each step: 5, 10, up to 80
            // past the start.
            at = QPointF(point.x() + index * dragPoints / dragSteps, point.y());
            send(QEvent::MouseMove, at);
            co_await m_run.pause(0.005);
            // Each entry is the watched value's movement so far scaled by paneWidth: a centre
            // moved by 0.01 on a 400-point-wide pane records 4.
            m_pulled.append(paneWidth * (watched() - start));
        }
        co_await m_run.pause(0.03);
    } catch (...) {
        // The button is never left held down.
        send(QEvent::MouseButtonRelease, at);
        throw;
    }
    // Released at the last step's position, 80 points right of the press.
    send(QEvent::MouseButtonRelease, QPointF(point.x() + dragPoints, point.y()));
    co_await m_run.pause(0.3);
}
