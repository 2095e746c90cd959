/*
 * Keeps one process-wide ledger, behind a single mutex, of running urgent work, threads waiting on
 * background jobs, enlisted side process groups and callbacks parked until urgent work ends.
 * UrgentWork and SideWorkAwaited change the counts and then call settleHolding, which stops or
 * continues every enlisted group and keeps the running total of held time. The runner enlists each
 * side group once started, blocks in waitUntilSideMayRun before starting one, and dismisses it
 * when it ends. The thread's own priority lives apart, in a thread-local that Scope sets and
 * restores.
 */
#include "kit/WorkPriority.h"

#include "core/log/DebugLog.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include <sys/resource.h>
#include <sys/types.h>

namespace {

// A callback parked until urgent work ends; the QPointer turns null when its context object is
// destroyed, which is how a dead context is skipped.
struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
};

// The whole program's urgent work and side programs: a child process may be
// started, and urgent work begin or end, on any thread.
struct Ledger {
    using Clock = std::chrono::steady_clock;

    std::mutex lock;
    std::condition_variable released; // side programs may run again
    int urgent = 0;
    int awaited = 0; // threads waiting for background jobs to end
    // Process group ids of running side programs; a set, so enlisting one group twice keeps one
    // entry.
    std::set<qint64> sideGroups;
    QList<std::shared_ptr<Waiter>> waiters;
    bool holding = false;
    Clock::time_point heldSince;
    Clock::duration heldBefore{}; // the holds that have ended

    // Ended holds plus the one under way: with 2 s of ended holds and 0.5 s into the current one
    // it gives 2.5 s.
    Clock::duration held() const { return heldBefore + (holding ? Clock::now() - heldSince : Clock::duration{}); }

    // Holds side programs still, or lets them go on, as the urgent work and
    // the waiters ask now. Called with the lock held.
    void settleHolding()
    {
        // Waiting for background jobs wins over urgent work: with urgent 1 and awaited 1 nothing
        // is held.
        const bool hold = urgent > 0 && awaited == 0;
        // Only a change of state signals the groups, so nested urgent work sends no second
        // SIGSTOP.
        if (hold == holding)
            return;
        holding = hold;
        if (hold) {
            heldSince = Clock::now();
        } else {
            heldBefore += Clock::now() - heldSince;
            // Wakes the threads blocked in waitUntilSideMayRun.
            released.notify_all();
        }
        // A negative pid signals the whole process group, so the children a side program started
        // stop and go on with it.
        for (const qint64 group : sideGroups)
            ::kill(-static_cast<pid_t>(group), hold ? SIGSTOP : SIGCONT);
        if (!sideGroups.empty())
            debugLog(hold ? QStringLiteral("side work holds still: %1 side programs").arg(sideGroups.size())
                          : QStringLiteral("side work goes on: %1 side programs").arg(sideGroups.size()));
    }
};

Ledger& ledger()
{
    // Built on first use, which C++ makes thread-safe, and shared by every thread.
    static Ledger instance;
    return instance;
}

// Per thread, so a Scope on one thread never changes what another thread reports.
thread_local ProcessPriority threadPriority = ProcessPriority::normal;

// Lowers every process in the group; nothing here raises it back once urgent work ends.
void lower(qint64 group)
{
    ::setpriority(PRIO_PGRP, static_cast<id_t>(group), WorkPriority::sideNiceness);
}

} // namespace

namespace WorkPriority {

UrgentWork::UrgentWork()
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    // Only the first urgent work lowers the groups already enlisted; groups enlisted later are
    // lowered in enlistSide.
    if (++book.urgent == 1)
        for (const qint64 group : book.sideGroups)
            lower(group);
    book.settleHolding();
}

UrgentWork::~UrgentWork()
{
    Ledger& book = ledger();
    QList<std::shared_ptr<Waiter>> released;
    {
        const std::lock_guard guard(book.lock);
        if (--book.urgent == 0)
            released = std::exchange(book.waiters, {});
        book.settleHolding();
    }
    if (released.isEmpty())
        return;
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to deliver to, so the released waiters
    // are dropped.
    if (!application)
        return;
    for (const std::shared_ptr<Waiter>& waiter : std::as_const(released)) {
        // Checked on the context's own thread: only there may it die.
        QMetaObject::invokeMethod(
            application,
            [waiter] {
                if (!waiter->context)
                    return;
                // AutoConnection calls directly when this queued call already runs on the
                // context's thread, and queues there otherwise.
                QMetaObject::invokeMethod(waiter->context.data(), waiter->then, Qt::AutoConnection);
            },
            Qt::QueuedConnection);
    }
}

bool urgentRunning()
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    return book.urgent > 0;
}

ProcessPriority current()
{
    return threadPriority;
}

Scope::Scope(ProcessPriority priority) : m_previous(threadPriority)
{
    threadPriority = priority;
}

Scope::~Scope()
{
    threadPriority = m_previous;
}

void whenNoUrgentWork(QObject* context, std::function<void()> then)
{
    {
        Ledger& book = ledger();
        const std::lock_guard guard(book.lock);
        if (book.urgent > 0) {
            book.waiters.append(std::make_shared<Waiter>(Waiter{context, std::move(then)}));
            return;
        }
    }
    // Called after the lock is released: the callback may call urgentRunning or whenNoUrgentWork,
    // which take the same non-recursive mutex.
    then();
}

void enlistSide(qint64 processGroup)
{
    // Zero and negative ids are ignored: kill with pid 0 would signal this program's own group.
    if (processGroup <= 0)
        return;
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    book.sideGroups.insert(processGroup);
    if (book.urgent > 0)
        lower(processGroup);
    // A group started during a hold stops at once and goes on only when settleHolding continues
    // all groups.
    if (book.holding)
        ::kill(-static_cast<pid_t>(processGroup), SIGSTOP);
}

void dismissSide(qint64 processGroup)
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    book.sideGroups.erase(processGroup);
}

bool waitUntilSideMayRun(const std::function<bool()>& cancelled)
{
    Ledger& book = ledger();
    for (;;) {
        {
            std::unique_lock guard(book.lock);
            // Without a cancel check the wait has no end but the release; with one, the lock is
            // dropped every 10 ms to ask it.
            if (!cancelled)
                book.released.wait(guard, [&book] { return !book.holding; });
            else
                book.released.wait_for(guard, std::chrono::milliseconds(10), [&book] { return !book.holding; });
            if (!book.holding)
                return true;
        }
        // Asked without the lock: the check is the caller's.
        if (cancelled())
            return false;
    }
}

qint64 heldMilliseconds()
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    // Read under the lock, since held() reads holding and heldSince, which settleHolding writes.
    return std::chrono::duration_cast<std::chrono::milliseconds>(book.held()).count();
}

SideWorkAwaited::SideWorkAwaited()
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    // A count, so holds stay released until the last of several concurrent waiters ends.
    ++book.awaited;
    book.settleHolding();
}

SideWorkAwaited::~SideWorkAwaited()
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    --book.awaited;
    book.settleHolding();
}

} // namespace WorkPriority
