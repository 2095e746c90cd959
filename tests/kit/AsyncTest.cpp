#include "kit/Async.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

// Qt spreads the scaling of a large picture over its global thread pool and
// waits for the pieces on the calling thread. Background jobs that wait (on a
// child process, say) must leave that pool to it: a main thread painting a
// frame would otherwise wait for every one of them to end.
TEST(Async, PictureWorkDoesNotWaitForBackgroundJobs)
{
    const int jobs = QThread::idealThreadCount();
    std::mutex lock;
    std::condition_variable wake;
    bool released = false;
    std::atomic_int started = 0;
    std::atomic_int timedOut = 0;
    QList<QFuture<void>> running;
    for (int i = 0; i < jobs; ++i)
        running << Async::background([&] {
            ++started;
            std::unique_lock guard(lock);
            if (!wake.wait_for(guard, std::chrono::seconds(10), [&] { return released; }))
                ++timedOut;
        });
    QElapsedTimer clock;
    clock.start();
    while (started < jobs && clock.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_EQ(started, jobs) << "every job runs at once";

    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    const QImage smaller = frame.scaled(960, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage converted = frame.convertToFormat(QImage::Format_RGB888);
    {
        const std::lock_guard guard(lock);
        released = true;
    }
    wake.notify_all();
    for (QFuture<void>& job : running)
        job.waitForFinished();
    EXPECT_EQ(timedOut, 0) << "the picture work waited for the jobs to give up";
    EXPECT_EQ(smaller.size(), QSize(960, 540));
    EXPECT_EQ(converted.pixelColor(100, 100), QColor(Qt::darkCyan));
}

// A piece that cannot be called off midway gives its result or its error as
// it ends; called off, the wait for it ends at once and the piece ends by
// itself, what it gives dropped on its own thread.
TEST(Async, APieceWaitedForUnlessCancelledIsLeftToEndByItself)
{
    EXPECT_EQ(Async::unlessCancelled([] { return 7; }, {}), 7);
    EXPECT_THROW(Async::unlessCancelled([]() -> int { throw std::runtime_error("failed"); }, [] { return false; }),
                 std::runtime_error);

    // What the piece gives notes the thread it goes on.
    struct Noted {
        std::shared_ptr<std::atomic<Qt::HANDLE>> droppedOn;
        Noted() = default;
        Noted(Noted&& other) noexcept : droppedOn(std::exchange(other.droppedOn, nullptr)) {}
        ~Noted()
        {
            if (droppedOn)
                *droppedOn = QThread::currentThreadId();
        }
    };
    auto droppedOn = std::make_shared<std::atomic<Qt::HANDLE>>(nullptr);
    auto ended = std::make_shared<std::atomic_bool>(false);
    std::atomic_bool calledOff = false;
    QElapsedTimer clock;
    clock.start();
    std::thread caller([&calledOff] {
        QThread::msleep(100);
        calledOff = true;
    });
    const auto given = Async::unlessCancelled(
        [droppedOn, ended] {
            QThread::msleep(600);
            *ended = true;
            Noted noted;
            noted.droppedOn = droppedOn;
            return noted;
        },
        [&calledOff] { return calledOff.load(); });
    caller.join();
    EXPECT_FALSE(given);
    EXPECT_LT(clock.elapsed(), 450) << "the wait went on after the cancel";
    EXPECT_FALSE(*ended);
    clock.restart();
    while (!droppedOn->load() && clock.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_TRUE(*ended);
    EXPECT_NE(droppedOn->load(), nullptr);
    EXPECT_NE(droppedOn->load(), QThread::currentThreadId());
}

// As the program ends, the jobs' own threads (stopped by their owners) are
// waited for in full, and a job nobody waits for any more on the pool ends
// before the libraries it uses go; but a loose piece is given only a grace:
// a model still loading never keeps an ended program alive.
TEST(Async, AnEndingProgramGivesLoosePiecesOnlyAGrace)
{
    auto ownEnded = std::make_shared<std::atomic_bool>(false);
    const QFuture<void> own = Async::backgroundAtOnce([ownEnded] {
        QThread::msleep(300);
        *ownEnded = true;
    });
    auto pooledEnded = std::make_shared<std::atomic_bool>(false);
    const QFuture<void> pooled = Async::background([pooledEnded] {
        QThread::msleep(400);
        *pooledEnded = true;
    });
    auto released = std::make_shared<std::atomic_bool>(false);
    EXPECT_FALSE(Async::unlessCancelled(
        [released] {
            while (!released->load())
                QThread::msleep(5);
            return 1;
        },
        [] { return true; }));

    EXPECT_FALSE(Async::endStragglers(1000)) << "the loose piece still runs";
    EXPECT_TRUE(*ownEnded) << "a job's own thread was not waited for";
    EXPECT_TRUE(*pooledEnded) << "a job on the pool was not waited for";
    EXPECT_TRUE(Async::programEnding());

    *released = true;
    EXPECT_TRUE(Async::endStragglers(10000));
}

// A job continued through whenDone() does not hold its context: the context
// may go while the job runs, nobody waits, and the job's end reaches only a
// context still there.
TEST(Async, AJobsContextMayGoBeforeTheJobEnds)
{
    for (const bool contextStays : {true, false}) {
        auto release = std::make_shared<std::atomic_bool>(false);
        auto ended = std::make_shared<std::atomic_bool>(false);
        auto* context = new QObject;
        bool continued = false;
        QFuture<int> job = Async::backgroundAtOnce([release, ended] {
            while (!release->load())
                QThread::msleep(5);
            *ended = true;
            return 7;
        });
        int given = 0;
        const QFuture<void> after = Async::whenDone(job, context, [&](QFuture<int> done) {
            continued = true;
            given = done.result();
        });
        if (!contextStays)
            delete context;
        *release = true;
        QElapsedTimer clock;
        clock.start();
        while (!after.isFinished() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_TRUE(*ended) << contextStays;
        EXPECT_TRUE(after.isFinished()) << contextStays;
        EXPECT_EQ(continued, contextStays);
        EXPECT_EQ(given, contextStays ? 7 : 0);
        if (contextStays)
            delete context;
    }
}
