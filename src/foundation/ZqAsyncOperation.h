// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperation.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

// An asynchronous operation whose work, mainAsync(), runs as a task on the shared thread pool: the queue
// sees it executing from start() until the work has really finished. Cancelling the operation cancels the
// task; mainAsync() is expected to check isTaskCancelled() and return. Subclasses implement mainAsync()
// and never main(). Thread-safe; created with std::make_shared (the task holds only a weak reference).
class ZqAsyncOperation : public ZqOperation
{
public:
    enum class State { ready, executing, finished };

    // The handle of the task that runs mainAsync(); cancelling it only raises its flag.
    class ExecutionTask
    {
    public:
        bool isCancelled() const { return m_cancelled.load(); }

        void cancel() { m_cancelled.store(true); }

    private:
        std::atomic<bool> m_cancelled = false;
    };

    ZqAsyncOperation();

    // "ready", "executing", "finished"; a text is read back only when it is exactly one of them.
    static QString rawValue(State state);
    static std::optional<State> stateFromRawValue(const QString &text);
    // The observed key of a state: "isReady", "isExecuting", "isFinished".
    static QString keyPath(State state);

    State state() const;
    // Announces will-change for the new and then the old key, stores, then did-change in the same order.
    virtual void setState(State state);

    bool isReady() const override;
    bool isExecuting() const override;
    bool isFinished() const override;
    bool isAsynchronous() const override;

    void start() override;
    void cancel() override;
    // Never used: an asynchronous operation's work is mainAsync(). Stops the process.
    void main() final;

    // Empty until start() made a task, and again once the work has finished normally.
    std::shared_ptr<ExecutionTask> executionTask() const;

protected:
    // The work, on a thread of the shared pool. The base stops the process: every subclass overrides it.
    virtual void mainAsync();
    // True once the operation was cancelled while its task runs (or before).
    bool isTaskCancelled() const;

private:
    void runTask(const std::shared_ptr<ExecutionTask> &task);

    mutable std::mutex m_stateLock;
    State m_state = State::ready;
    std::shared_ptr<ExecutionTask> m_executionTask;
};
