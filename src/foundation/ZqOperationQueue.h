// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperation.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

// Runs operations on threads of its own, in the order they were added among those that are ready, at most
// maxConcurrentOperationCount at a time (1 makes a serial queue). The main queue runs them one at a time on
// the Qt main thread. Thread-safe; no lock is held while an operation, its completion block or an observer
// runs. The queue keeps an operation until it has finished.
class ZqOperationQueue
{
public:
    // As many operations at a time as the machine has cores.
    static constexpr int defaultMaxConcurrentOperationCount = -1;

    explicit ZqOperationQueue(const QString &name = {});
    // Cancels every operation and returns at once: the cancelled ones still finish on the queue's threads,
    // which the main thread lets go once they have (without an application, the destructor waits for them).
    ~ZqOperationQueue();
    ZqOperationQueue(const ZqOperationQueue &) = delete;
    ZqOperationQueue &operator=(const ZqOperationQueue &) = delete;

    // Created on first use, never destroyed; needs the QCoreApplication to run anything.
    static ZqOperationQueue &mainQueue();
    // The queue whose operation runs on the calling thread: the main queue on the main thread, none on
    // threads that no queue runs.
    static ZqOperationQueue *current();

    bool isMainQueue() const;
    QString name() const;
    void setName(const QString &name);

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // A suspended queue starts no further operation; running ones go on.
    bool isSuspended() const;
    void setSuspended(bool suspended);

    // An operation belongs to at most one queue and runs once: adding it again, or after it ran, is refused.
    void addOperation(const std::shared_ptr<ZqOperation> &operation);
    std::shared_ptr<ZqOperation> addOperation(std::function<void()> block);
    void addOperations(const std::vector<std::shared_ptr<ZqOperation>> &operations, bool waitUntilFinished);

    // Cancels every operation in the queue; each one still finishes (at once when it has not started).
    void cancelAllOperations();
    // Blocks until the queue holds no operation. On the main thread it runs the event loop meanwhile, user
    // input excluded, so that work which hops to the main thread can finish; never call it from an
    // operation of this queue.
    void waitUntilAllOperationsAreFinished();

    int operationCount() const;
    std::vector<std::shared_ptr<ZqOperation>> operations() const;

    // Called with the new operation count whenever an operation joins or leaves the queue, on the thread
    // that changed it, in the order of the changes; the count is the one read at the change. Only the
    // ordering lock is held meanwhile: keep observers short.
    using CountObserver = std::function<void(int count)>;
    using CountObserverToken = std::uint64_t;
    CountObserverToken addOperationCountObserver(CountObserver observer);
    // After removal the observer is not called again by a change that has not reached it yet.
    void removeOperationCountObserver(CountObserverToken token);

    struct Private;

private:
    explicit ZqOperationQueue(bool isMain);
    static void releaseWhenIdle(std::shared_ptr<Private> state, std::unique_ptr<QThreadPool> pool);

    std::shared_ptr<Private> d;
    std::unique_ptr<QThreadPool> m_pool; // none for the main queue
};
