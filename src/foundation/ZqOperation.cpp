// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqOperation.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <utility>

// Implements an operation's life: waiting for dependencies, running, finishing. State changes are
// bracketed by willChangeValue() and didChangeValue(), which tell the observers and count how
// deeply changes are nested. When the outermost change ends with the operation finished,
// finishOnce() runs the completion block, prompts the dependents and notifies the queue; then
// waiters are released. One lock per operation guards its fields, and observers and callbacks are
// called without it, so they may call back into the operation.
const QString ZqOperation::isReadyKey = QStringLiteral("isReady");
const QString ZqOperation::isExecutingKey = QStringLiteral("isExecuting");
const QString ZqOperation::isFinishedKey = QStringLiteral("isFinished");
const QString ZqOperation::isCancelledKey = QStringLiteral("isCancelled");

ZqOperation::ZqOperation() = default;

ZqOperation::~ZqOperation() = default;

void ZqOperation::start()
{
    // A start refused here leaves m_started false, so the operation can still be started once its
    // dependencies have finished.
    if (!isCancelled() && !isReady()) {
        zqLogError(
            QStringLiteral("#queue operation '%1' started before its dependencies finished").arg(name()));
        return;
    }
    bool runs = false;
    bool again = false;
    {
        // Test and mark share one lock, so of two threads calling start() just one gets past it.
        std::lock_guard guard(m_lock);
        again = m_started;
        m_started = true;
        runs = !again && !m_cancelled;
        if (!again)
            m_executing = runs;
    }
    if (again) {
        zqLogError(QStringLiteral("#queue operation '%1' started twice").arg(name()));
        return;
    }
    // Cancelled before it started: main() is skipped, but the operation still has to finish, or
    // its dependents and waiters would stay blocked.
    if (!runs) {
        willChangeValue(isFinishedKey);
        {
            std::lock_guard guard(m_lock);
            m_finished = true;
        }
        didChangeValue(isFinishedKey);
        return;
    }
    // m_executing was set under the lock so that a second start() is refused; announce it now.
    willChangeValue(isExecutingKey);
    didChangeValue(isExecutingKey);
    main();
    // Both changes open before either closes, so finishing is handled once, at the end: the depth
    // goes 1, 2, then back to 1 after isExecuting and 0 after isFinished, and at 0
    // didChangeValue() goes on to finishOnce().
    willChangeValue(isExecutingKey);
    willChangeValue(isFinishedKey);
    {
        std::lock_guard guard(m_lock);
        m_executing = false;
        m_finished = true;
    }
    didChangeValue(isExecutingKey);
    didChangeValue(isFinishedKey);
}

void ZqOperation::main() {}

// Sets a flag and announces it; a running main() is not interrupted and has to check isCancelled()
// itself. An operation that has not started becomes ready, but finishes only when start() is
// called.
void ZqOperation::cancel()
{
    {
        std::lock_guard guard(m_lock);
        if (m_cancelled)
            return;
    }
    willChangeValue(isCancelledKey);
    bool waiting = false;
    {
        std::lock_guard guard(m_lock);
        m_cancelled = true;
        waiting = !m_finishHandled;
    }
    didChangeValue(isCancelledKey);
    if (waiting && !isExecuting() && !isFinished()) {
        // A cancelled operation no longer waits for its dependencies.
        willChangeValue(isReadyKey);
        didChangeValue(isReadyKey);
    }
}

bool ZqOperation::isCancelled() const
{
    std::lock_guard guard(m_lock);
    return m_cancelled;
}

bool ZqOperation::isReady() const
{
    std::vector<std::shared_ptr<ZqOperation>> dependencies;
    {
        std::lock_guard guard(m_lock);
        if (m_cancelled)
            return true;
        // An operation without dependencies is ready, as all_of() is true for an empty list.
        dependencies = m_dependencies;
    }
    // Asked outside our lock: two operations never hold each other's locks, whatever their graph.
    return std::all_of(dependencies.begin(), dependencies.end(), [](const auto &dependency) {
        return dependency->isFinished();
    });
}

bool ZqOperation::isExecuting() const
{
    std::lock_guard guard(m_lock);
    return m_executing;
}

bool ZqOperation::isFinished() const
{
    std::lock_guard guard(m_lock);
    return m_finished;
}

bool ZqOperation::isAsynchronous() const
{
    return false;
}

QString ZqOperation::name() const
{
    std::lock_guard guard(m_lock);
    return m_name;
}

void ZqOperation::setName(const QString &name)
{
    std::lock_guard guard(m_lock);
    m_name = name;
}

void ZqOperation::addDependency(const std::shared_ptr<ZqOperation> &operation)
{
    if (!operation || operation.get() == this) {
        zqLogError(QStringLiteral("#queue operation '%1' cannot depend on itself or nothing").arg(name()));
        return;
    }
    {
        std::lock_guard guard(m_lock);
        // Once finishing has been handled the list has been given up, so a new dependency would
        // have no effect. A duplicate is ignored as well.
        if (m_finishHandled
            || std::find(m_dependencies.begin(), m_dependencies.end(), operation) != m_dependencies.end())
            return;
    }
    // Register with the dependency first: should it finish in between, we hear of it through
    // dependencyDidFinish() and are asked for readiness again.
    {
        std::lock_guard guard(operation->m_lock);
        if (!operation->m_finishHandled)
            operation->m_dependents.push_back(weak_from_this());
    }
    {
        std::lock_guard guard(m_lock);
        if (m_finishHandled)
            return;
        // Looked up again because the lock was released in between and another thread may have
        // added the same dependency.
        if (std::find(m_dependencies.begin(), m_dependencies.end(), operation) != m_dependencies.end())
            return;
        m_dependencies.push_back(operation);
    }
    // Announces that readiness may have changed, in either direction; observers have to ask
    // isReady() for the answer.
    willChangeValue(isReadyKey);
    didChangeValue(isReadyKey);
}

void ZqOperation::removeDependency(const std::shared_ptr<ZqOperation> &operation)
{
    std::shared_ptr<ZqOperation> removed;
    {
        std::lock_guard guard(m_lock);
        auto found = std::find(m_dependencies.begin(), m_dependencies.end(), operation);
        if (found == m_dependencies.end())
            return;
        removed = std::move(*found);
        m_dependencies.erase(found);
    }
    // Removing the last unfinished dependency can make the operation ready, and nothing else would
    // tell the observers.
    willChangeValue(isReadyKey);
    didChangeValue(isReadyKey);
}

std::vector<std::shared_ptr<ZqOperation>> ZqOperation::dependencies() const
{
    std::lock_guard guard(m_lock);
    return m_dependencies;
}

void ZqOperation::setCompletionBlock(std::function<void()> block)
{
    // Set it before the operation finishes: finishOnce() takes the block a single time and does
    // not look for a later one.
    std::lock_guard guard(m_lock);
    m_completionBlock = std::move(block);
}

bool ZqOperation::hasCompletionBlock() const
{
    std::lock_guard guard(m_lock);
    return static_cast<bool>(m_completionBlock);
}

void ZqOperation::waitUntilFinished()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && zqIsMainThread()) {
        {
            // Checking the flag and counting this waiter under one lock prevents a missed wake-up:
            // either the finish is seen here, or the finishing thread sees the count and posts an
            // event.
            std::lock_guard guard(m_lock);
            if (m_finishDone)
                return;
            ++m_mainThreadWaiters;
        }
        for (;;) {
            {
                std::lock_guard guard(m_lock);
                if (m_finishDone)
                    break;
            }
            // Sleeps until an event arrives, and serves it: the operation may itself need the main
            // thread to get on. Handlers can therefore run inside this call.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        std::lock_guard guard(m_lock);
        --m_mainThreadWaiters;
        return;
    }
    std::unique_lock guard(m_lock);
    // The predicate covers spurious wake-ups and an operation that finished before the wait began.
    m_finishedCondition.wait(guard, [this] { return m_finishDone; });
}

ZqOperation::ObserverToken ZqOperation::addObserver(Observer observer)
{
    std::lock_guard guard(m_lock);
    const ObserverToken token = m_nextToken++;
    m_observers.emplace_back(token, std::make_shared<Observer>(std::move(observer)));
    return token;
}

void ZqOperation::removeObserver(ObserverToken token)
{
    std::shared_ptr<Observer> removed; // released outside the lock: its captures may be anything
    std::lock_guard guard(m_lock);
    auto found = std::find_if(m_observers.begin(), m_observers.end(), [token](const auto &entry) {
        return entry.first == token;
    });
    if (found == m_observers.end())
        return;
    removed = std::move(found->second);
    m_observers.erase(found);
}

void ZqOperation::willChangeValue(const QString &keyPath)
{
    {
        // Counted before the observers are told, so a change that an observer makes in response is
        // nested and cannot end the outer one.
        std::lock_guard guard(m_lock);
        ++m_changeDepth;
    }
    notify(keyPath, Change::will);
}

void ZqOperation::didChangeValue(const QString &keyPath)
{
    notify(keyPath, Change::did);
    bool outermost = false;
    {
        std::lock_guard guard(m_lock);
        // Held at 0, so a didChangeValue() without its willChangeValue() does not push the depth
        // below zero and upset later changes.
        m_changeDepth = std::max(0, m_changeDepth - 1);
        outermost = m_changeDepth == 0;
    }
    // Finishing waits for the end of the whole change (an asynchronous operation announces its old state
    // last), so that nobody who waited for the operation sees it still talking to its observers.
    if (!outermost || !isFinished() || !finishOnce())
        return;
    bool wakeMainThread = false;
    {
        // Set after finishOnce() has returned, so waiters go on after the completion block and the
        // queue's callback. A completion block must therefore not wait for its own operation.
        std::lock_guard guard(m_lock);
        m_finishDone = true;
        wakeMainThread = m_mainThreadWaiters > 0;
    }
    m_finishedCondition.notify_all();
    if (wakeMainThread) {
        // An empty queued call makes the main thread's processEvents() return and look again.
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [] {},
                Qt::QueuedConnection);
    }
}

// An operation can be claimed once, and not after it has finished; false tells the caller that its
// callback was not stored.
bool ZqOperation::claimForQueue(std::function<void()> onFinished)
{
    {
        std::lock_guard guard(m_lock);
        if (m_claimed || m_finishHandled)
            return false;
        m_claimed = true;
        m_queueFinished = std::move(onFinished);
    }
    return true;
}

void ZqOperation::notify(const QString &keyPath, Change change)
{
    std::vector<std::shared_ptr<Observer>> observers;
    {
        // Calls go to a copy of the list, so an observer may add or remove observers. One removed
        // during the round can still get this call.
        std::lock_guard guard(m_lock);
        observers.reserve(m_observers.size());
        for (const auto &entry : m_observers)
            observers.push_back(entry.second);
    }
    for (const auto &observer : observers)
        (*observer)(keyPath, change);
}

bool ZqOperation::finishOnce()
{
    std::function<void()> completion;
    std::function<void()> queueFinished;
    std::vector<std::weak_ptr<ZqOperation>> dependents;
    std::vector<std::shared_ptr<ZqOperation>> dependencies;
    {
        std::lock_guard guard(m_lock);
        if (m_finishHandled)
            return false;
        // Marked and emptied in one locked step: a second caller gets false, and addDependency()
        // on another operation no longer registers here.
        m_finishHandled = true;
        completion = std::move(m_completionBlock);
        m_completionBlock = nullptr;
        queueFinished = std::move(m_queueFinished);
        m_queueFinished = nullptr;
        dependents = std::move(m_dependents);
        m_dependents.clear();
        // Dropping the dependencies lets finished operations be freed instead of being held along
        // a whole chain.
        dependencies = std::move(m_dependencies);
        m_dependencies.clear();
    }
    if (completion)
        completion();
    // The references are weak, so a dependent that has been destroyed meanwhile is skipped.
    for (const auto &dependent : dependents) {
        if (auto operation = dependent.lock())
            operation->dependencyDidFinish();
    }
    // Last: once its queue lets it go, whoever waits for the queue may go on.
    if (queueFinished)
        queueFinished();
    return true;
}

// One dependency finishing need not make this operation ready: with two, the first just prompts a
// check that still answers false.
void ZqOperation::dependencyDidFinish()
{
    willChangeValue(isReadyKey);
    didChangeValue(isReadyKey);
}

ZqBlockOperation::ZqBlockOperation(std::function<void()> block)
    : m_block(std::move(block))
{
}

void ZqBlockOperation::main()
{
    // An empty function is skipped, as calling it would throw std::bad_function_call; the
    // operation then finishes without doing anything.
    if (m_block)
        m_block();
}
