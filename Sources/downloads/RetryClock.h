#pragma once

#include <QFuture>
#include <QObject>

// Waits between download attempts. The engine is handed one, so tests can
// pass a clock that records the waits and finishes them at once.
class RetryClock {
public:
    virtual ~RetryClock() = default;
    // A future that finishes after the given seconds, on the caller's thread.
    virtual QFuture<void> wait(double seconds) = 0;
};

// The real clock: a precise single-shot timer (monotonic time).
class TimerRetryClock : public QObject, public RetryClock {
    Q_OBJECT
public:
    using QObject::QObject;
    QFuture<void> wait(double seconds) override;
};
