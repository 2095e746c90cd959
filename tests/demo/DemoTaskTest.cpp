// Scenario coroutines: each wait resumes on the main thread, errors reach
// the co_await, and an error that leaves the script fails its future.
#include "TestSupport.h"
#include "demo/DemoTask.h"
#include "kit/Async.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// An AppError with a fixed description, so the tests compare errors by their text.
class StepFailed : public AppError {
public:
    QString errorDescription() const override { return QStringLiteral("step failed"); }
};

// Starts a promise, cancels its future and finishes it, which gives a future that is both finished
// and cancelled and holds no result.
QFuture<void> cancelledFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    return promise.future();
}

QString errorOf(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (const AppError& error) {
        return error.errorDescription();
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(DemoTask, RunsItsStepsInOrderOnTheMainThread)
{
    QStringList steps;
    QObject context;
    auto script = [&]() -> DemoTask {
        steps << QStringLiteral("start");
        co_await Async::delay(20, &context);
        steps << QStringLiteral("paused");
        const int value = co_await Async::background([] { return 6 * 7; });
        steps << QString::number(value);
        // The script resumes on the main thread even after a job that ran in the background.
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        co_await Async::background([] {}); // a void job
        steps << QStringLiteral("end");
    };
    const QFuture<void> future = script();
    // Calling the coroutine runs its body at once up to the first co_await, so only "start" is
    // recorded before the event loop turns.
    EXPECT_EQ(steps, QStringList{QStringLiteral("start")}) << "the script runs until its first wait at once";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return future.isFinished(); }, 5000));
    EXPECT_EQ(steps, (QStringList{"start", "paused", "42", "end"}));
    EXPECT_EQ(errorOf(future), QStringLiteral("<none>"));
}

TEST(DemoTask, ErrorsReachTheWaitAndFailTheScript)
{
    const struct {
        const char* name;
        std::function<QFuture<void>()> step;
        QString caught;
    } cases[] = {
        {"failed future", [] { return Async::failed<void>(StepFailed()); }, QStringLiteral("step failed")},
        {"failing job", [] { return Async::background([] { throw StepFailed(); }); }, QStringLiteral("step failed")},
        {"cancelled future", [] { return cancelledFuture(); }, QStringLiteral("Cancelled")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString caught;
        auto catching = [&]() -> DemoTask {
            try {
                co_await c.step();
            } catch (const AppError& error) {
                caught = error.errorDescription();
            }
        };
        const QFuture<void> handled = catching();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return handled.isFinished(); }, 5000));
        EXPECT_EQ(caught, c.caught);
        // An error the script catches does not fail the script's own future.
        EXPECT_EQ(errorOf(handled), QStringLiteral("<none>"));

        bool after = false;
        auto leaking = [&]() -> DemoTask {
            co_await c.step();
            after = true;
        };
        const QFuture<void> failed = leaking();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return failed.isFinished(); }, 5000));
        // An uncaught error skips the rest of the body, and the script's future carries that same
        // error.
        EXPECT_FALSE(after) << "nothing after a failed wait runs";
        EXPECT_EQ(errorOf(failed), c.caught);
    }
}

TEST(DemoTask, AwaitsAnotherScript)
{
    QObject context;
    // The inner script fails only after a delay, so the error arrives asynchronously, and awaiting
    // a DemoTask rethrows it in the outer script.
    auto inner = [&]() -> DemoTask { co_await Async::delay(10, &context); throw StepFailed(); };
    QString caught;
    auto outer = [&]() -> DemoTask {
        try {
            co_await inner();
        } catch (const AppError& error) {
            caught = error.errorDescription();
        }
    };
    const QFuture<void> future = outer();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return future.isFinished(); }, 5000));
    EXPECT_EQ(caught, QStringLiteral("step failed"));
}
