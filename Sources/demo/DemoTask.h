#pragma once

#include "core/AppError.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>

// A demo scenario is a long script of steps that each wait for something
// (an export, a pause, a window settling). Written as a coroutine it reads
// top to bottom:
//
//     DemoTask tour(DemoRun& run)
//     {
//         co_await run.pause(1);
//         const MediaClip clip = co_await library->adopt(...);
//         ...
//     }
//
// The coroutine starts at once on the calling (main) thread and every
// co_await of a QFuture resumes it on the main thread once the future has
// finished, the event loop running meanwhile. A future that failed rethrows
// its error at the co_await; a cancelled one throws CancelledError. An error
// that leaves the coroutine fails the task's future with that error.
//
// Arguments are taken by the coroutine frame as declared: a reference must
// outlive the whole task (DemoRun does; a temporary does not).
//
// Never write a capturing lambda inside a co_await expression: GCC 12
// destroys such a closure twice (heap corruption much later). Name it first:
//     const DemoExport::Start start = [clip](ExportEngine& e) { ... };
//     const DemoTask landing = DemoExport::land(run, start, name);
//     co_await landing;
class DemoTask {
public:
    struct promise_type {
        std::shared_ptr<QPromise<void>> promise = std::make_shared<QPromise<void>>();

        DemoTask get_return_object()
        {
            promise->start();
            return DemoTask(promise->future());
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() { promise->finish(); }
        void unhandled_exception()
        {
            promise->setException(std::current_exception());
            promise->finish();
        }
    };

    QFuture<void> asFuture() const { return m_future; }
    operator QFuture<void>() const { return m_future; }

private:
    explicit DemoTask(QFuture<void> future)
        : m_future(std::move(future))
    {
    }
    QFuture<void> m_future;
};

namespace DemoTaskDetail {

template <typename T> struct FutureAwaiter {
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The watcher lives on the awaiting (main) thread, so the resumption
        // is queued there whichever thread finishes the future.
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
            watcher->deleteLater();
            handle.resume();
        });
        watcher->setFuture(future);
    }
    T await_resume()
    {
        if (future.isCanceled() && !hasError())
            throw CancelledError();
        if constexpr (std::is_void_v<T>) {
            future.waitForFinished(); // rethrows the error it failed with
        } else {
            return future.result();
        }
    }

private:
    bool hasError()
    {
        try {
            future.waitForFinished();
        } catch (...) {
            return true;
        }
        return false;
    }
};

} // namespace DemoTaskDetail

template <typename T> DemoTaskDetail::FutureAwaiter<T> operator co_await(QFuture<T> future)
{
    return {std::move(future)};
}

inline DemoTaskDetail::FutureAwaiter<void> operator co_await(DemoTask task)
{
    return {task.asFuture()};
}
