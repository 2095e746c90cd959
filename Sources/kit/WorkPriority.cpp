#include "kit/WorkPriority.h"

#include "core/log/DebugLog.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include <sys/resource.h>
#include <sys/types.h>

namespace {

struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
};

// The whole program's urgent work and side programs: a child process may be
// started, and urgent work begin or end, on any thread.
struct Ledger {
    std::mutex lock;
    int urgent = 0;
    std::set<qint64> sideGroups;
    QList<std::shared_ptr<Waiter>> waiters;
};

Ledger& ledger()
{
    static Ledger instance;
    return instance;
}

thread_local ProcessPriority threadPriority = ProcessPriority::normal;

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
    if (++book.urgent == 1 && !book.sideGroups.empty()) {
        for (const qint64 group : book.sideGroups)
            lower(group);
        debugLog(QStringLiteral("side work yields: %1 side programs lowered").arg(book.sideGroups.size()));
    }
}

UrgentWork::~UrgentWork()
{
    Ledger& book = ledger();
    QList<std::shared_ptr<Waiter>> released;
    {
        const std::lock_guard guard(book.lock);
        if (--book.urgent == 0)
            released = std::exchange(book.waiters, {});
    }
    if (released.isEmpty())
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    for (const std::shared_ptr<Waiter>& waiter : std::as_const(released)) {
        // Checked on the context's own thread: only there may it die.
        QMetaObject::invokeMethod(
            application,
            [waiter] {
                if (!waiter->context)
                    return;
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
    then();
}

void enlistSide(qint64 processGroup)
{
    if (processGroup <= 0)
        return;
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    book.sideGroups.insert(processGroup);
    if (book.urgent > 0)
        lower(processGroup);
}

void dismissSide(qint64 processGroup)
{
    Ledger& book = ledger();
    const std::lock_guard guard(book.lock);
    book.sideGroups.erase(processGroup);
}

} // namespace WorkPriority
