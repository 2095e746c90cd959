#pragma once

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

// How long a piece of blocking work goes on after it is told to stop: `work`
// is run on this thread with a check that turns true `afterMs` after its
// start (from another thread), and the milliseconds from then until `work`
// returns are given back. What `work` throws is its own to handle.
inline qint64 msFromCancelToEnd(int afterMs, const std::function<void(const std::function<bool()>& cancelled)>& work)
{
    std::atomic_bool stop = false;
    std::atomic<qint64> stoppedAt = 0;
    QElapsedTimer clock;
    clock.start();
    std::thread canceller([&] {
        QThread::msleep(static_cast<unsigned long>(afterMs));
        stoppedAt = clock.elapsed();
        stop = true;
    });
    work([&stop] { return stop.load(); });
    const qint64 ended = clock.elapsed();
    canceller.join();
    return ended - stoppedAt;
}
