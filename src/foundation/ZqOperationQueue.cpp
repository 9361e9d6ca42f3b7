// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqOperationQueue.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

namespace
{

thread_local ZqOperationQueue *t_currentQueue = nullptr;
// The queue whose runner this thread is, and whether it is still inside an operation it started.
thread_local const void *t_runnerQueue = nullptr;
thread_local bool t_runnerBusy = false;

constexpr int idlePollMs = 50;

} // namespace

struct ZqOperationQueue::Private : std::enable_shared_from_this<ZqOperationQueue::Private> {
    struct Entry {
        std::shared_ptr<ZqOperation> operation;
        ZqOperation::ObserverToken token = 0;
        bool started = false;
    };

    Private(ZqOperationQueue *owner, bool main)
        : queue(owner)
        , isMain(main)
    {
    }

    int effectiveMaxLocked() const
    {
        if (isMain)
            return 1;
        if (maxCount > 0)
            return maxCount;
        return std::max(1, QThread::idealThreadCount());
    }

    void readinessChanged(std::uint64_t sequence)
    {
        {
            std::lock_guard guard(lock);
            auto found = entries.find(sequence);
            if (found == entries.end() || found->second.started)
                return;
            ready.insert(sequence);
        }
        schedule();
    }

    void operationFinished(std::uint64_t sequence)
    {
        std::lock_guard order(countOrder);
        Entry entry;
        bool empty = false;
        bool wakeMainThread = false;
        int count = 0;
        {
            std::lock_guard guard(lock);
            auto found = entries.find(sequence);
            if (found == entries.end() || !found->second.operation->isFinished())
                return;
            entry = std::move(found->second);
            entries.erase(found);
            // The operation ends on its runner's thread: that runner takes the next one when it returns.
            if (t_runnerQueue == this && t_runnerBusy) {
                t_runnerBusy = false;
                --busyRunners;
            }
            ready.erase(sequence);
            if (entry.started)
                --running;
            empty = entries.empty();
            wakeMainThread = empty && mainThreadWaiters > 0;
            count = static_cast<int>(entries.size());
        }
        entry.operation->removeObserver(entry.token);
        countChanged(count);
        if (empty)
            emptyCondition.notify_all();
        if (wakeMainThread) {
            if (QCoreApplication *application = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    application,
                    [] {},
                    Qt::QueuedConnection);
        }
        schedule();
    }

    void countChanged(int count)
    {
        std::vector<std::shared_ptr<CountObserver>> observers;
        {
            std::lock_guard guard(lock);
            for (const auto &[token, observer] : countObservers)
                observers.push_back(observer);
        }
        for (const auto &observer : observers) {
            {
                std::lock_guard guard(lock);
                if (std::none_of(countObservers.begin(), countObservers.end(), [&](const auto &entry) {
                        return entry.second == observer;
                    }))
                    continue;
            }
            (*observer)(count);
        }
    }

    // Starts ready operations up to the limit. Readiness is asked under the queue lock; operations never
    // call into the queue while they hold a lock of their own, so the order of the two locks is fixed.
    void schedule()
    {
        std::vector<std::shared_ptr<ZqOperation>> forMainThread;
        int newRunners = 0;
        {
            std::lock_guard guard(lock);
            const int limit = effectiveMaxLocked();
            while (!suspended && running < limit && !ready.empty()) {
                const std::uint64_t sequence = *ready.begin();
                ready.erase(ready.begin());
                auto found = entries.find(sequence);
                if (found == entries.end() || found->second.started)
                    continue;
                // Not ready after all (a dependency was added): it comes back when its readiness changes.
                if (!found->second.operation->isReady())
                    continue;
                found->second.started = true;
                ++running;
                if (isMain)
                    forMainThread.push_back(found->second.operation);
                else
                    toRun.push_back(found->second.operation);
            }
            if (!isMain) {
                // A runner about to look for work takes the next operation itself, which saves waking a
                // thread per operation; one busy inside a long operation does not count.
                const int available = activeRunners - busyRunners;
                newRunners = std::min(static_cast<int>(toRun.size()) - available, limit - activeRunners);
                newRunners = std::max(0, newRunners);
                activeRunners += newRunners;
            }
        }
        for (auto &operation : forMainThread)
            runOnMainThread(std::move(operation));
        for (int i = 0; i < newRunners; ++i)
            pool->start([self = shared_from_this()] { self->runStartedOperations(); });
    }

    // A pool thread's loop: starts the operations the queue has chosen until none is left.
    void runStartedOperations()
    {
        t_runnerQueue = this;
        for (;;) {
            std::shared_ptr<ZqOperation> operation;
            {
                std::lock_guard guard(lock);
                if (t_runnerBusy) {
                    t_runnerBusy = false;
                    --busyRunners;
                }
                if (toRun.empty()) {
                    --activeRunners;
                    break;
                }
                operation = std::move(toRun.front());
                toRun.pop_front();
                t_runnerBusy = true;
                ++busyRunners;
                // None once the queue object has gone; its operations still end here.
                t_currentQueue = queue;
            }
            operation->start();
        }
        t_runnerQueue = nullptr;
        t_currentQueue = nullptr;
    }

    void runOnMainThread(std::shared_ptr<ZqOperation> operation)
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) {
            zqLogError(QStringLiteral("#queue the main queue has no application to run on"));
            return;
        }
        QMetaObject::invokeMethod(
            application,
            [operation = std::move(operation)] { operation->start(); },
            Qt::QueuedConnection);
    }

    // Whether nothing is left to run or running; a pool thread may still be on its way out.
    bool idle() const
    {
        std::lock_guard guard(lock);
        return entries.empty() && activeRunners == 0;
    }

    ZqOperationQueue *queue; // null once the queue object has gone
    const bool isMain;
    QThreadPool *pool = nullptr;
    mutable std::mutex lock;
    std::condition_variable emptyCondition;
    QString name;
    int maxCount = defaultMaxConcurrentOperationCount;
    bool suspended = false;
    int running = 0;
    int mainThreadWaiters = 0;
    std::uint64_t nextSequence = 0;
    std::vector<std::pair<CountObserverToken, std::shared_ptr<CountObserver>>> countObservers;
    CountObserverToken nextCountToken = 1;
    // Taken before the lock by every change of the count and held while its observers run, so that they
    // hear the counts in the order of the changes; recursive for observers that add operations.
    std::recursive_mutex countOrder;
    std::map<std::uint64_t, Entry> entries;         // every operation of the queue, in the order added
    std::set<std::uint64_t> ready;                  // not started, and ready when last heard of
    std::deque<std::shared_ptr<ZqOperation>> toRun; // chosen to start, waiting for a runner
    int activeRunners = 0;                          // pool tasks looking for or running operations
    int busyRunners = 0;                            // those of them inside an operation that has not finished
};

ZqOperationQueue::ZqOperationQueue(const QString &name)
    : ZqOperationQueue(false)
{
    setName(name);
}

ZqOperationQueue::ZqOperationQueue(bool isMain)
    : d(std::make_shared<Private>(this, isMain))
{
    if (!isMain) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        d->pool = m_pool.get();
    }
}

ZqOperationQueue::~ZqOperationQueue()
{
    // Waiting here for an operation that waits itself (a download) would make the owner's release as long
    // as that: the owner cancels and waits with a bound where it must. Cancelled operations still run to
    // their end, through the state and threads they share with the queue.
    cancelAllOperations();
    std::vector<std::shared_ptr<ZqOperation>> unstarted;
    {
        std::lock_guard guard(d->lock);
        d->queue = nullptr;
        d->countObservers.clear();
        // Nothing new starts on the threads; what never started is started here instead.
        d->suspended = true;
        for (auto &[sequence, entry] : d->entries) {
            if (entry.started)
                continue;
            entry.started = true;
            ++d->running;
            d->ready.erase(sequence);
            unstarted.push_back(entry.operation);
        }
    }
    // Cancelled, so each one finishes at once without running.
    for (const std::shared_ptr<ZqOperation> &operation : unstarted)
        operation->start();
    if (!m_pool)
        return;
    if (d->idle()) {
        m_pool.reset();
        return;
    }
    releaseWhenIdle(std::move(d), std::move(m_pool));
}

void ZqOperationQueue::releaseWhenIdle(std::shared_ptr<Private> state, std::unique_ptr<QThreadPool> pool)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        // No event loop to hand the threads to: the operations are let finish here.
        pool->waitForDone();
        return;
    }
    // A pool cannot end on a thread of its own, so the main thread lets it go once its last operation has
    // ended; the queue's state goes with it, so that no operation's thread holds it last.
    QMetaObject::invokeMethod(
        application,
        [application, state = std::move(state), pool = std::shared_ptr<QThreadPool>(std::move(pool))] {
            auto *poll = new QTimer(application); // deletes itself below
            poll->setInterval(idlePollMs);
            QObject::connect(poll, &QTimer::timeout, poll, [poll, state, pool]() mutable {
                if (!state->idle() || pool->activeThreadCount() > 0)
                    return;
                pool.reset();
                state.reset();
                poll->stop();
                poll->deleteLater();
            });
            poll->start();
        },
        Qt::QueuedConnection);
}

ZqOperationQueue &ZqOperationQueue::mainQueue()
{
    static ZqOperationQueue *const queue = [] {
        auto *created = new ZqOperationQueue(true);
        created->setName(QStringLiteral("main"));
        return created;
    }();
    return *queue;
}

ZqOperationQueue *ZqOperationQueue::current()
{
    if (t_currentQueue)
        return t_currentQueue;
    if (QCoreApplication::instance() && zqIsMainThread())
        return &mainQueue();
    return nullptr;
}

bool ZqOperationQueue::isMainQueue() const
{
    return d->isMain;
}

QString ZqOperationQueue::name() const
{
    std::lock_guard guard(d->lock);
    return d->name;
}

void ZqOperationQueue::setName(const QString &name)
{
    std::lock_guard guard(d->lock);
    d->name = name;
}

int ZqOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard guard(d->lock);
    return d->isMain ? 1 : d->maxCount;
}

void ZqOperationQueue::setMaxConcurrentOperationCount(int count)
{
    if (d->isMain)
        return;
    if (count == 0 || count < defaultMaxConcurrentOperationCount) {
        zqLogError(QStringLiteral("#queue refused a maximum of %1 concurrent operations").arg(count));
        return;
    }
    {
        std::lock_guard guard(d->lock);
        d->maxCount = count;
        m_pool->setMaxThreadCount(d->effectiveMaxLocked());
    }
    d->schedule();
}

bool ZqOperationQueue::isSuspended() const
{
    std::lock_guard guard(d->lock);
    return d->suspended;
}

void ZqOperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard guard(d->lock);
        d->suspended = suspended;
    }
    if (!suspended)
        d->schedule();
}

void ZqOperationQueue::addOperation(const std::shared_ptr<ZqOperation> &operation)
{
    if (!operation)
        return;
    std::weak_ptr<Private> weakQueue = d;
    bool claimed = false;
    int count = 0;
    std::unique_lock order(d->countOrder);
    {
        std::lock_guard guard(d->lock);
        const std::uint64_t sequence = d->nextSequence++;
        // The entry exists before the operation can report anything to the queue.
        Private::Entry &entry = d->entries[sequence];
        claimed = operation->claimForQueue([weakQueue, sequence] {
            if (auto queue = weakQueue.lock())
                queue->operationFinished(sequence);
        });
        if (claimed) {
            entry.operation = operation;
            entry.token = operation->addObserver(
                [weakQueue, sequence](const QString &keyPath, ZqOperation::Change change) {
                    if (change != ZqOperation::Change::did || keyPath != ZqOperation::isReadyKey)
                        return;
                    if (auto queue = weakQueue.lock())
                        queue->readinessChanged(sequence);
                });
            d->ready.insert(sequence);
        } else {
            d->entries.erase(sequence);
        }
        count = static_cast<int>(d->entries.size());
    }
    if (!claimed) {
        zqLogError(
            QStringLiteral("#queue operation '%1' is already in a queue or has run").arg(operation->name()));
        return;
    }
    d->countChanged(count);
    order.unlock();
    d->schedule();
}

std::shared_ptr<ZqOperation> ZqOperationQueue::addOperation(std::function<void()> block)
{
    auto operation = std::make_shared<ZqBlockOperation>(std::move(block));
    addOperation(operation);
    return operation;
}

void ZqOperationQueue::addOperations(const std::vector<std::shared_ptr<ZqOperation>> &operations,
                                     bool waitUntilFinished)
{
    for (const auto &operation : operations)
        addOperation(operation);
    if (!waitUntilFinished)
        return;
    for (const auto &operation : operations) {
        if (operation)
            operation->waitUntilFinished();
    }
}

void ZqOperationQueue::cancelAllOperations()
{
    // Cancelled outside the lock: cancel() announces readiness, which comes back into the queue.
    for (const auto &operation : operations())
        operation->cancel();
}

void ZqOperationQueue::waitUntilAllOperationsAreFinished()
{
    if (QCoreApplication::instance() && zqIsMainThread()) {
        {
            std::lock_guard guard(d->lock);
            if (d->entries.empty())
                return;
            ++d->mainThreadWaiters;
        }
        for (;;) {
            {
                std::lock_guard guard(d->lock);
                if (d->entries.empty())
                    break;
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                            | QEventLoop::WaitForMoreEvents);
        }
        std::lock_guard guard(d->lock);
        --d->mainThreadWaiters;
        return;
    }
    std::unique_lock guard(d->lock);
    d->emptyCondition.wait(guard, [this] { return d->entries.empty(); });
}

int ZqOperationQueue::operationCount() const
{
    std::lock_guard guard(d->lock);
    return static_cast<int>(d->entries.size());
}

std::vector<std::shared_ptr<ZqOperation>> ZqOperationQueue::operations() const
{
    std::vector<std::shared_ptr<ZqOperation>> result;
    std::lock_guard guard(d->lock);
    result.reserve(d->entries.size());
    for (const auto &[sequence, entry] : d->entries)
        result.push_back(entry.operation);
    return result;
}

ZqOperationQueue::CountObserverToken ZqOperationQueue::addOperationCountObserver(CountObserver observer)
{
    std::lock_guard guard(d->lock);
    const CountObserverToken token = d->nextCountToken++;
    d->countObservers.emplace_back(token, std::make_shared<CountObserver>(std::move(observer)));
    return token;
}

void ZqOperationQueue::removeOperationCountObserver(CountObserverToken token)
{
    std::lock_guard guard(d->lock);
    std::erase_if(d->countObservers, [token](const auto &entry) { return entry.first == token; });
}
