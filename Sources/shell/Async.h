#pragma once

// The one way of asynchronous work in Snapkeel.
//
// A long job returns a QFuture<T>. Work that would block (probing, pictures,
// face search) runs on the global thread pool through Async::background();
// child processes run through ChildProcess, whose future finishes on the
// owner's thread. Callers continue with
//     future.then(this, [](T value) { ... })                // back on the main thread
//           .onFailed(this, [](const AppError& error) { ... });
// Errors are exceptions derived from AppError carried by the future.
// Cancelling is explicit: the engine that owns a job has cancel(), which ends
// its child process group (ChildProcess::cancel) or sets a flag its worker
// checks (QPromise::isCanceled); a cancelled job finishes with CancelledError
// and never shows an error.

#include "AppError.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace Async {

// Runs a function on the global thread pool.
template <typename Function> auto background(Function&& function)
{
    return QtConcurrent::run(std::forward<Function>(function));
}

// A future that finishes after the given time on the context's thread.
inline QFuture<void> delay(int milliseconds, QObject* context)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(milliseconds, context, [promise] { promise->finish(); });
    return promise->future();
}

// A future that has already failed with the given error.
template <typename T, typename Error> QFuture<T> failed(const Error& error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return promise.future();
}

} // namespace Async
