// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A unit of work for a ZqOperationQueue, with the platform operation's observable states: ready, executing,
// finished and cancelled, dependencies on other operations and a completion block. Always owned through a
// std::shared_ptr (create with std::make_shared). Thread-safe; observers, the completion block and main()
// run with no lock held.
//
// A plain operation runs main() inside start() and is finished when main() returns. An asynchronous
// operation overrides start(), the state queries and isAsynchronous(), and announces every change of
// its states through willChangeValue()/didChangeValue() with the key paths below.
class ZqOperation : public std::enable_shared_from_this<ZqOperation>
{
public:
    enum class Change { will, did };
    // Called for every will/did change of a key path, on the thread that changes the state.
    using Observer = std::function<void(const QString &keyPath, Change change)>;
    using ObserverToken = std::uint64_t;

    static const QString isReadyKey;     // "isReady"
    static const QString isExecutingKey; // "isExecuting"
    static const QString isFinishedKey;  // "isFinished"
    static const QString isCancelledKey; // "isCancelled"

    ZqOperation();
    virtual ~ZqOperation();
    ZqOperation(const ZqOperation &) = delete;
    ZqOperation &operator=(const ZqOperation &) = delete;

    // Runs the operation on the calling thread. A cancelled operation finishes without running main();
    // starting an operation twice, or one whose dependencies have not finished, is refused with an error
    // line.
    virtual void start();
    // The work of a plain operation; the default does nothing.
    virtual void main();
    // Marks the operation cancelled; an operation that has not started becomes ready so that its queue can
    // start and finish it at once. Running work is expected to check isCancelled() and return early.
    virtual void cancel();

    bool isCancelled() const;
    // True when every dependency has finished, or when the operation is cancelled.
    virtual bool isReady() const;
    virtual bool isExecuting() const;
    virtual bool isFinished() const;
    virtual bool isAsynchronous() const;

    QString name() const;
    void setName(const QString &name);

    // The operation keeps its dependencies until it has itself finished; it then lets them go, so that a
    // long chain of finished operations is never kept alive (and released recursively) by its last link.
    void addDependency(const std::shared_ptr<ZqOperation> &operation);
    void removeDependency(const std::shared_ptr<ZqOperation> &operation);
    std::vector<std::shared_ptr<ZqOperation>> dependencies() const;

    // Runs once, on the thread that finishes the operation, before dependents start and before the
    // operation's queue lets it go.
    void setCompletionBlock(std::function<void()> block);
    bool hasCompletionBlock() const;

    // Blocks until the operation has finished. On the main thread it runs the event loop meanwhile, so that
    // work which hops to the main thread can still finish; the caller must then be ready for re-entrancy.
    void waitUntilFinished();

    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

protected:
    // Announce a change of the key path to observers; calls pair up and may nest. When the outermost
    // did-change leaves the operation finished, the completion block runs, dependent operations and the
    // queue hear of it and waiters wake, once.
    void willChangeValue(const QString &keyPath);
    void didChangeValue(const QString &keyPath);

private:
    friend class ZqOperationQueue;

    // Claims the operation for one queue, which hears of its end through onFinished (after the completion
    // block and the dependents); false when it is already in a queue or has finished.
    bool claimForQueue(std::function<void()> onFinished);
    void notify(const QString &keyPath, Change change);
    bool finishOnce();
    void dependencyDidFinish();

    mutable std::mutex m_lock;
    std::condition_variable m_finishedCondition;
    QString m_name;
    bool m_cancelled = false;
    bool m_started = false;   // plain operations only
    bool m_executing = false; // plain operations only
    bool m_finished = false;  // plain operations only
    bool m_finishHandled = false;
    bool m_claimed = false;    // added to a queue
    int m_changeDepth = 0;     // will-change announcements not yet matched by their did-change
    bool m_finishDone = false; // the finishing steps have all run
    int m_mainThreadWaiters = 0;
    std::vector<std::shared_ptr<ZqOperation>> m_dependencies;
    std::vector<std::weak_ptr<ZqOperation>> m_dependents;
    std::function<void()> m_completionBlock;
    std::function<void()> m_queueFinished;
    std::vector<std::pair<ObserverToken, std::shared_ptr<Observer>>> m_observers;
    ObserverToken m_nextToken = 1;
};

// An operation that runs one closure.
class ZqBlockOperation : public ZqOperation
{
public:
    explicit ZqBlockOperation(std::function<void()> block);

    void main() override;

private:
    std::function<void()> m_block;
};
