// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class ContextQueuePrivate;

// Serialises the work of one context. The main queue is the Qt main thread: work from another thread
// hops there and the caller waits. A private queue runs a synchronous block on the calling thread once
// it holds the queue, and asynchronous blocks on a thread of its own, one after the other.
//
// Holding is by chain of calls, not by thread: a block that hops from a private queue to the main
// thread carries its chain along, so a main-thread block that calls back into the same private queue
// runs at once instead of waiting for itself. And the main thread, while it waits for a private queue,
// keeps running the hops sent to it, so a holder that waits for the main thread can finish.
class ContextQueue
{
public:
    enum class Kind { main, privateQueue };

    explicit ContextQueue(Kind kind);
    ContextQueue(const ContextQueue &) = delete;
    ContextQueue &operator=(const ContextQueue &) = delete;
    // Runs the asynchronous blocks still queued, then stops the queue's thread.
    ~ContextQueue();

    // The same as the destructor does, for an owner that must finish the blocks before its own members
    // go; later perform() calls are dropped with a warning.
    void finish();

    Kind kind() const;

    // Runs the block and returns when it is done; re-entrant. Exceptions reach the caller.
    void performAndWait(const std::function<void()> &block);

    // Who calls: the chain of calls a hop to the main thread carries along.
    using Chain = const void *;
    static Chain callingChain();

    // The same as performAndWait for a child context's save into this main queue's context. Such a hop
    // may be run ahead of its turn by runWaitingChildSaves(): it only lays the child's changes into the
    // context, which takes them whenever they come.
    void performChildSaveAndWait(const std::function<void()> &block);
    // Main thread: runs now, in the order they came, the child saves waiting for this queue, except
    // those of the chains listed (whose next work must wait for its turn). Answers how many ran.
    int runWaitingChildSaves(const std::vector<Chain> &except);

    // Queues the block and returns at once. Exceptions are logged and dropped.
    void perform(std::function<void()> block);

    // For tests that must fail rather than hang: a wait for a private queue longer than this throws
    // std::runtime_error. Unlimited (0) unless set; applies to every queue.
    static void setWaitLimitForTesting(std::chrono::milliseconds limit);

    // For tests that must let hops gather before the main thread serves them: how many wait now.
    static int waitingHopsForTesting();

    // True when the calling chain may touch the context now (inside its block, or its main thread).
    bool isCurrent() const;

private:
    void hopAndWait(const std::function<void()> &block, bool childSave);
    void acquire();
    void release();
    void workerLoop();

    std::unique_ptr<ContextQueuePrivate> d;
};
