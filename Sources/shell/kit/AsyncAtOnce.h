#pragma once

// Work the user waits for, started at once on a thread of its own: the
// shared pool may be full of side work (the pictures, a face search, each
// waiting on a child process), and the pool would queue it behind them.
// Otherwise like Async::withPromise; the owner waits for the future before
// it dies, as with every background job.

#include "shell/kit/Async.h"

#include <QPromise>

#include <memory>
#include <thread>
#include <type_traits>

namespace Async {

template <typename Result, typename Function> QFuture<Result> withPromiseAtOnce(Function&& function)
{
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    auto work = std::make_shared<std::decay_t<Function>>(std::forward<Function>(function));
    std::thread([promise, work]() mutable {
        try {
            (*work)(*promise);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        work.reset();
        detail::finishOnWorker(promise);
    }).detach();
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
