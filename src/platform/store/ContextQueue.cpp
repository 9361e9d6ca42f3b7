// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ContextQueue.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "platform/store/ContextQueuePrivate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <stdexcept>

namespace
{

// One lock and one signal for every queue: a release and a hop to the main thread both wake the waiters,
// and the main thread must notice either while it waits. A hop's end wakes only its caller.
std::mutex sharedLock;
std::condition_variable sharedChanged;

// Only its address is used: it differs between threads alive at the same time, and so names the
// chain of a thread that runs no hop.
thread_local char threadChainAnchor;
// Set only while a hop runs, to the chain of the thread that sent it; null means the thread's own
// chain.
thread_local const void *currentChain = nullptr;

const void *chain()
{
    return currentChain ? currentChain : &threadChainAnchor;
}

// Lives on the stack of the waiting caller in hopAndWait(), so the pointers here and in
// pendingHops stay valid only until `done` is seen.
struct Hop {
    const std::function<void()> *block;
    const void *chain;
    // The main queue whose context the hop saves a child context into, else null.
    const ContextQueuePrivate *childSaveInto = nullptr;
    // Carries an exception of the block from the main thread to the caller, which throws it again.
    std::exception_ptr failure;
    bool done = false;
    std::condition_variable finished;
};

std::deque<Hop *> pendingHops; // guarded by sharedLock
std::atomic<std::int64_t> waitLimitMilliseconds{0};

// Runs a hop taken off the list on its chain; main thread only. Called with sharedLock held by `guard`.
void runHop(Hop *hop, std::unique_lock<std::mutex> &guard)
{
    // The block may itself acquire or release a queue, which takes this lock; holding it here
    // would deadlock.
    guard.unlock();
    // Hops nest: a block that waits in acquire() on the main thread runs further hops, and each
    // must give back the chain it found.
    const void *previous = currentChain;
    currentChain = hop->chain;
    try {
        (*hop->block)();
    } catch (...) {
        hop->failure = std::current_exception();
    }
    currentChain = previous;
    guard.lock();
    hop->done = true;
    // Under the lock: the caller, which owns the hop, cannot go before the call is over.
    hop->finished.notify_one();
}

// Runs the hops waiting for the main thread; main thread only. Called with sharedLock held by `guard`.
void runPendingHops(std::unique_lock<std::mutex> &guard)
{
    while (!pendingHops.empty()) {
        Hop *hop = pendingHops.front();
        // Taken off before it runs, since runHop() lets go of the lock and a nested call would
        // otherwise run the same hop again.
        pendingHops.pop_front();
        runHop(hop, guard);
    }
}

void runPendingHopsNow()
{
    // May find nothing to do: one call empties the list, while each hop has posted a call of its
    // own.
    std::unique_lock guard(sharedLock);
    runPendingHops(guard);
}

} // namespace

ContextQueue::ContextQueue(Kind kind)
    : d(std::make_unique<ContextQueuePrivate>(kind))
{
}

ContextQueue::Kind ContextQueue::kind() const
{
    return d->m_kind;
}

ContextQueue::~ContextQueue()
{
    finish();
}

void ContextQueue::finish()
{
    {
        std::lock_guard guard(d->m_jobsLock);
        // Set under the lock, or the worker could test the flag, miss the signal and sleep for
        // good while join() waits for it.
        d->m_stopping = true;
    }
    d->m_jobsChanged.notify_all();
    // Not joinable when no block was ever queued or finish() has already run, so the destructor
    // can follow an explicit finish().
    if (d->m_worker.joinable())
        d->m_worker.join();
}

bool ContextQueue::isCurrent() const
{
    if (d->m_kind == Kind::main)
        return zqIsMainThread();
    std::lock_guard guard(sharedLock);
    return d->m_owner == chain();
}

void ContextQueue::setWaitLimitForTesting(std::chrono::milliseconds limit)
{
    waitLimitMilliseconds = limit.count();
}

int ContextQueue::waitingHopsForTesting()
{
    const std::lock_guard guard(sharedLock);
    return static_cast<int>(pendingHops.size());
}

ContextQueue::Chain ContextQueue::callingChain()
{
    return chain();
}

void ContextQueue::performChildSaveAndWait(const std::function<void()> &block)
{
    hopAndWait(block, true);
}

int ContextQueue::runWaitingChildSaves(const std::vector<Chain> &except)
{
    if (d->m_kind != Kind::main || !zqIsMainThread())
        return 0;
    std::unique_lock guard(sharedLock);
    // Taken off the list at once: a chain's next hop comes only once its save has run, and so waits for
    // its turn.
    std::vector<Hop *> saves;
    for (auto hop = pendingHops.begin(); hop != pendingHops.end();) {
        // Plain hops hold null here and hops for other main queues another pointer, so both keep
        // their place in the list.
        if ((*hop)->childSaveInto == d.get() && std::ranges::find(except, (*hop)->chain) == except.end()) {
            saves.push_back(*hop);
            hop = pendingHops.erase(hop);
        } else {
            ++hop;
        }
    }
    for (Hop *hop : saves)
        runHop(hop, guard);
    return static_cast<int>(saves.size());
}

void ContextQueue::performAndWait(const std::function<void()> &block)
{
    hopAndWait(block, false);
}

void ContextQueue::hopAndWait(const std::function<void()> &block, bool childSave)
{
    if (d->m_kind == Kind::main) {
        // Without an application object no event could be posted to the main thread, so the block
        // runs on the calling thread.
        if (zqIsMainThread() || !QCoreApplication::instance()) {
            block();
            return;
        }
        Hop hop{&block, chain(), childSave ? d.get() : nullptr};
        {
            std::unique_lock guard(sharedLock);
            // Two ways lead to the hop: the signal reaches a main thread waiting in acquire(), the
            // posted call one that is back in its event loop. Whichever comes first takes it.
            pendingHops.push_back(&hop);
            sharedChanged.notify_all();
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &runPendingHopsNow, Qt::QueuedConnection);
        std::unique_lock guard(sharedLock);
        // The hop may be over before this wait begins; the test of `done` then returns at once.
        hop.finished.wait(guard, [&hop] { return hop.done; });
        if (hop.failure)
            std::rethrow_exception(hop.failure);
        return;
    }
    acquire();

    // Releases the queue when the block throws, too. Made after acquire(), so a wait that timed
    // out releases nothing.
    struct Release {
        ContextQueue *queue;

        ~Release() { queue->release(); }
    } release{this};

    block();
}

void ContextQueue::acquire()
{
    const void *caller = chain();
    const bool onMain = zqIsMainThread();
    const std::int64_t limit = waitLimitMilliseconds.load();
    // Fixed once, so that wakes meant for other queues don't extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    std::unique_lock guard(sharedLock);
    while (d->m_owner && d->m_owner != caller) {
        if (onMain)
            runPendingHops(guard);
        // Running hops lets go of the lock, so the holder may have released the queue meanwhile.
        // Its signal is then already past, and waiting without this test could sleep through it.
        if (!d->m_owner || d->m_owner == caller)
            break;
        if (limit == 0)
            sharedChanged.wait(guard);
        else if (sharedChanged.wait_until(guard, deadline) == std::cv_status::timeout)
            throw std::runtime_error("waited too long for a private context's queue");
    }
    d->m_owner = caller;
    // Counts nested holds: a block that calls performAndWait() again on its queue raises 1 to 2,
    // and the inner release() goes back to 1 without freeing the queue.
    ++d->m_depth;
}

void ContextQueue::release()
{
    std::lock_guard guard(sharedLock);
    if (--d->m_depth == 0) {
        d->m_owner = nullptr;
        sharedChanged.notify_all();
    }
}

void ContextQueue::perform(std::function<void()> block)
{
    if (d->m_kind == Kind::main) {
        // Queued even when called on the main thread, so the block never runs inside the caller.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [block = std::move(block)] {
                try {
                    block();
                } catch (const std::exception &error) {
                    zqLogError(QStringLiteral("#store a queued block failed: %1")
                                   .arg(QString::fromUtf8(error.what())));
                }
            },
            Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard guard(d->m_jobsLock);
        if (d->m_stopping) {
            zqLogWarning(QStringLiteral("#store a block for a closed context was dropped"));
            return;
        }
        d->m_jobs.push_back(std::move(block));
        // The thread starts with the first block; the lock keeps two callers from both starting
        // one.
        if (!d->m_worker.joinable())
            d->m_worker = std::thread([this] { workerLoop(); });
    }
    d->m_jobsChanged.notify_all();
}

void ContextQueue::workerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(d->m_jobsLock);
            d->m_jobsChanged.wait(guard, [this] { return d->m_stopping || !d->m_jobs.empty(); });
            // Empty after the wait means stopping, so blocks still queued at finish() run before
            // the thread ends.
            if (d->m_jobs.empty())
                return;
            // Moved out so that the block runs without the jobs lock and may itself call
            // perform().
            job = std::move(d->m_jobs.front());
            d->m_jobs.pop_front();
        }
        try {
            // Takes the queue as any synchronous caller does, so the two kinds of block never
            // overlap.
            performAndWait(job);
        } catch (const std::exception &error) {
            zqLogError(
                QStringLiteral("#store a queued block failed: %1").arg(QString::fromUtf8(error.what())));
        }
    }
}
