#pragma once

// Work the user waits for, started at once on a thread of the shared pool
// even while every pool thread is busy with side work (the pictures, a face
// search, each waiting on a child process), so it never queues behind them.
// Otherwise like Async::withPromise.

#include "shell/kit/Async.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>

namespace Async {

template <typename Result, typename Function> QFuture<Result> withPromiseAtOnce(Function&& function)
{
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    auto work = std::make_shared<std::decay_t<Function>>(std::forward<Function>(function));
    QThreadPool* pool = QThreadPool::globalInstance();
    // A reserved thread is one beyond the pool's limit while the others are busy.
    pool->reserveThread();
    pool->startOnReservedThread([promise, work]() mutable {
        try {
            (*work)(*promise);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        work.reset();
        detail::finishOnWorker(promise);
    });
    return future;
}

// The same for a function that returns its result.
template <typename Function> auto backgroundAtOnce(Function&& function)
{
    using Result = std::invoke_result_t<std::decay_t<Function>&>;
    return withPromiseAtOnce<Result>([work = std::forward<Function>(function)](QPromise<Result>& promise) mutable {
        promise.addResult(work());
    });
}

} // namespace Async
