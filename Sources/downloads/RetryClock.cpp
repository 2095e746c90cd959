/*
 * Turns a wait in seconds into a future that a single-shot timer finishes; NaN, infinite, zero or
 * negative seconds become a zero-millisecond timer.
 */
#include "downloads/RetryClock.h"

#include <QPromise>
#include <QTimer>

#include <cmath>
#include <memory>

QFuture<void> TimerRetryClock::wait(double seconds)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const int milliseconds = std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 0;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, this, [promise] { promise->finish(); });
    return promise->future();
}
