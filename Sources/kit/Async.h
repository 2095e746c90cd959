#pragma once

// The one way of asynchronous work in Snapkeel.
//
// A long job returns a QFuture<T>. Work that would block (probing, face
// search) runs on the jobs' thread pool through Async::background(); side
// work (a clip's derived pictures) on its own few threads through
// Async::sideWork(); child processes run through ChildProcess, whose future finishes on the
// owner's thread. Callers continue with
//     future.then(this, [](T value) { ... })                // back on the main thread
//           .onFailed(this, [](const AppError& error) { ... });
// Errors are exceptions derived from AppError carried by the future unchanged.
// Cancelling is explicit: the engine that owns a job has cancel(), which ends
// its child process group (ChildProcess::cancel) or sets a flag its worker
// checks (QPromise::isCanceled); a cancelled job finishes with CancelledError
// and never shows an error.

#include "core/AppError.h"
#include "kit/WorkPriority.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace Async {

namespace detail {
// Workers between finishing their future and having handed its continuations
// on. Qt wakes a waiter on a future before it runs the future's
// continuations, and a continuation bound to an object posts to that object
// from the worker thread: the object must not die in between.
inline std::atomic_int& handingOn()
{
    static std::atomic_int count = 0;
    return count;
}

// Finishes the promise on the worker; counted until its continuations are posted.
template <typename Result> void finishOnWorker(std::shared_ptr<QPromise<Result>>& promise)
{
    ++handingOn();
    promise->finish();
    promise.reset();
    --handingOn();
}
} // namespace detail

// The threads background jobs run on, as many as the cores. Not Qt's global
// pool: Qt 6.4 splits a large picture's scaling and conversion over that pool
// and waits for the pieces on the calling thread, so a main thread painting
// would wait for our jobs, which mostly wait on child processes.
inline QThreadPool& pool()
{
    static QThreadPool threads;
    return threads;
}

// The few threads of side work (a clip's derived pictures). Its programs hold
// still while urgent work runs, and a side program asked for meanwhile waits
// to start: a thread of the jobs' pool would sit still with them, and on two
// cores an adoption would wait for the listen or export to end.
inline QThreadPool& sidePool()
{
    struct Threads : QThreadPool {
        Threads() { setMaxThreadCount(3); }
    };
    static Threads threads;
    return threads;
}

// Waits until every background job that has finished has also handed its
// continuations on (posted them to their objects). An object that waited for
// its jobs calls this before it dies, so that no worker is still posting to it.
inline void settle()
{
    while (detail::handingOn().load() > 0)
        std::this_thread::yield();
}

// Waits for a job, whatever it ends with, then settles. For an object's
// destructor.
template <typename T> void waitOut(QFuture<T> future)
{
    const WorkPriority::SideWorkAwaited awaited;
    try {
        future.waitForFinished();
    } catch (...) {
    }
    settle();
}

namespace detail {
// The threads of jobs started at once (see withPromiseAtOnce()), counted
// from their start to their very end. Never destroyed: the program waits on
// it as it ends.
struct OwnThreads {
    std::mutex lock;
    std::condition_variable none;
    int running = 0;
};
inline OwnThreads& ownThreads()
{
    static auto* threads = new OwnThreads;
    return *threads;
}

inline std::atomic_bool& endingFlag()
{
    static std::atomic_bool ending = false;
    return ending;
}

inline void waitForStragglers();

// Registers the wait for stragglers once, while the application lives: it
// runs as the application object goes, after every window and engine.
inline void waitAtExit()
{
    static const bool registered = [] {
        qAddPostRoutine(&waitForStragglers);
        return true;
    }();
    (void)registered;
}
} // namespace detail

// Whether the program is ending: a loose piece that only gives memory back
// skips it then, and nobody waits for it.
inline bool programEnding()
{
    return detail::endingFlag().load();
}

namespace detail {
// Where a job starts: on the jobs' pool, on side work's threads, or at once
// on a thread of its own.
enum class Start { pool, side, ownThread };

template <typename Result, typename Function> QFuture<Result> startWithPromise(Start where, Function&& function)
{
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    auto work = std::make_shared<std::decay_t<Function>>(std::forward<Function>(function));
    auto run = [promise, work]() mutable {
        try {
            (*work)(*promise);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // What the function holds goes before anyone learns it ended.
        work.reset();
        finishOnWorker(promise);
    };
    if (where == Start::pool)
        pool().start(std::move(run));
    else if (where == Start::side)
        sidePool().start(std::move(run));
    else {
        waitAtExit();
        {
            const std::lock_guard guard(ownThreads().lock);
            ++ownThreads().running;
        }
        std::thread([run = std::move(run)]() mutable {
            run();
            OwnThreads& threads = ownThreads();
            const std::lock_guard guard(threads.lock);
            if (--threads.running == 0)
                threads.none.notify_all();
        }).detach();
    }
    return future;
}

template <typename Function> auto startBackground(Start where, Function&& function)
{
    using Result = std::invoke_result_t<std::decay_t<Function>&>;
    return startWithPromise<Result>(where, [work = std::forward<Function>(function)](QPromise<Result>& promise) mutable {
        if constexpr (std::is_void_v<Result>)
            work();
        else
            promise.addResult(work());
    });
}
} // namespace detail

// Runs a function on the jobs' pool. An exception it throws reaches
// the future unchanged (QtConcurrent::run would wrap it in
// QUnhandledException), so callers catch it as the AppError it is.
template <typename Function> auto background(Function&& function)
{
    return detail::startBackground(detail::Start::pool, std::forward<Function>(function));
}

// Like background(), for work that watches its promise: it reports progress
// or results through it and checks isCanceled(). The promise is finished for it.
template <typename Result, typename Function> QFuture<Result> withPromise(Function&& function)
{
    return detail::startWithPromise<Result>(detail::Start::pool, std::forward<Function>(function));
}

// Side work: run at side priority (ProcessPriority::side) on side work's own
// threads, never on the jobs' pool. Otherwise like background() and
// withPromise().
template <typename Function> auto sideWork(Function&& function)
{
    return detail::startBackground(detail::Start::side,
                                   [work = std::forward<Function>(function)]() mutable {
                                       const WorkPriority::Scope scope(ProcessPriority::side);
                                       return work();
                                   });
}

template <typename Result, typename Function> QFuture<Result> sideWithPromise(Function&& function)
{
    return detail::startWithPromise<Result>(detail::Start::side,
                                            [work = std::forward<Function>(function)](QPromise<Result>& promise) mutable {
                                                const WorkPriority::Scope scope(ProcessPriority::side);
                                                work(promise);
                                            });
}

// Work the user waits for, started at once on a thread of its own: the
// jobs' pool may be full of side work (the pictures, a face search, each
// waiting on a child process), and the pool would queue it behind them.
// Otherwise like withPromise() and background(). An owner that continues it
// through whenDone() only stops it as it dies; else it waits for it, as for
// every background job. The program waits for these threads as it ends.
template <typename Result, typename Function> QFuture<Result> withPromiseAtOnce(Function&& function)
{
    return detail::startWithPromise<Result>(detail::Start::ownThread, std::forward<Function>(function));
}

template <typename Function> auto backgroundAtOnce(Function&& function)
{
    return detail::startBackground(detail::Start::ownThread, std::forward<Function>(function));
}

// The background jobs an object has started. The object waits for them before
// it dies (call waitForAll() first thing in its destructor), so that no job is
// still running, and none finishes into a continuation on a dead object.
class Jobs {
public:
    Jobs() = default;
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;
    ~Jobs() { waitForAll(); }

    template <typename T> QFuture<T> track(QFuture<T> future)
    {
        m_futures.removeIf([](const QFuture<void>& job) { return job.isFinished(); });
        m_futures.append(QFuture<void>(future));
        return future;
    }

    // Blocks until every tracked job has ended; their failures are theirs.
    void waitForAll()
    {
        const WorkPriority::SideWorkAwaited awaited;
        for (QFuture<void>& job : m_futures) {
            try {
                job.waitForFinished();
            } catch (...) {
            }
        }
        m_futures.clear();
        settle();
    }

private:
    QList<QFuture<void>> m_futures;
};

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

// Continues a job on the calling thread once it ends, as future.then(context,
// …) does, but the context may die first: its continuation is then skipped,
// and the context need not wait for the job, only stop it. Such a job must
// own everything it touches; its thread ends by itself and the program waits
// for it as it ends. Call it on the context's thread.
template <typename T, typename Function> QFuture<void> whenDone(QFuture<T> future, QObject* context, Function&& then)
{
    // Lives until the job's end has reached it, whatever became of the context.
    auto* relay = new QObject;
    const QPointer<QObject> alive(context);
    return future.then(relay, [relay, alive, then = std::forward<Function>(then)](QFuture<T> done) mutable {
        relay->deleteLater();
        if (alive)
            then(done);
    });
}

// The threads of pieces of work that nobody waits for any more (see
// unlessCancelled()): each starts at once, and the program waits for them
// only as it exits, before the libraries they use are gone.
inline QThreadPool& looseEnds()
{
    struct Threads : QThreadPool {
        Threads() { setMaxThreadCount(64); }
    };
    detail::waitAtExit();
    static Threads threads;
    return threads;
}

// As the program ends, once every window and engine is gone: the jobs' own
// threads end (each was stopped by its owner); then the jobs left on the
// pools (a picture still being drawn for a window now closed) and the loose
// pieces are given up to `looseMilliseconds` together (−1: as long as they
// take), those that only give memory back skipping it. None may still run
// once the libraries they use go. False when some still runs; none holds
// anything to be kept, so a program may end without it.
inline bool endStragglers(int looseMilliseconds)
{
    detail::endingFlag() = true;
    {
        detail::OwnThreads& threads = detail::ownThreads();
        std::unique_lock guard(threads.lock);
        threads.none.wait(guard, [&threads] { return threads.running == 0; });
    }
    const QDeadlineTimer deadline(looseMilliseconds < 0 ? qint64(-1) : qint64(looseMilliseconds));
    const auto left = [&deadline] {
        return deadline.isForever() ? -1 : static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
    };
    bool ended = pool().waitForDone(left());
    ended = sidePool().waitForDone(left()) && ended;
    return looseEnds().waitForDone(left()) && ended;
}

// As the application goes, for any program that did not end them itself.
inline void detail::waitForStragglers()
{
    endStragglers(-1);
}

// Runs a blocking piece of work that cannot be called off midway (a
// recogniser's model being loaded, a face detection) on a thread of
// looseEnds(), and waits for it while `cancelled` says nothing (asked every
// few milliseconds). Once it says so, gives nothing at once: the piece ends
// by itself and what it gives is dropped on its own thread, so it must own
// everything it touches. An exception it throws is rethrown here.
template <typename Function>
auto unlessCancelled(Function&& function, const std::function<bool()>& cancelled)
    -> std::optional<std::invoke_result_t<std::decay_t<Function>&>>
{
    using Result = std::invoke_result_t<std::decay_t<Function>&>;
    struct Handover {
        std::mutex lock;
        std::condition_variable done;
        std::optional<Result> result;
        std::exception_ptr error;
        bool finished = false;
        bool abandoned = false;
    };
    auto handover = std::make_shared<Handover>();
    looseEnds().start([handover, work = std::forward<Function>(function)]() mutable {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard guard(handover->lock);
        if (handover->abandoned)
            return; // the result goes here, on this thread
        if (result)
            handover->result.emplace(std::move(*result));
        handover->error = error;
        handover->finished = true;
        handover->done.notify_all();
    });
    std::unique_lock guard(handover->lock);
    while (!handover->done.wait_for(guard, std::chrono::milliseconds(10), [&handover] { return handover->finished; })) {
        if (cancelled && cancelled()) {
            handover->abandoned = true;
            return std::nullopt;
        }
    }
    if (handover->error)
        std::rethrow_exception(handover->error);
    return std::move(handover->result);
}

// Runs work(0) … work(count − 1) on up to `threads` threads of their own and
// waits for every one. Meant for blocking pieces of one job (child processes,
// decoders) that would starve the jobs' pool if they waited inside it. The
// first exception thrown is rethrown once every thread has ended; the pieces
// not yet started are then skipped.
inline void inParallel(int count, int threads, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    std::atomic_int next = 0;
    std::exception_ptr firstError;
    std::mutex errorLock;
    const auto drain = [&] {
        for (int index = next++; index < count; index = next++) {
            try {
                work(index);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!firstError)
                    firstError = std::current_exception();
                next = count;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < std::clamp(threads, 1, count); ++i)
        helpers.emplace_back(drain);
    drain();
    for (std::thread& helper : helpers)
        helper.join();
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace Async
