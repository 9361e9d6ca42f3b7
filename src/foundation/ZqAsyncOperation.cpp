// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAsyncOperation.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"

#include <QThreadPool>

#include <utility>

// Runs an operation's work on the worker pool and moves its state from ready through executing to
// finished. start() publishes a task handle and queues a job; runTask() then calls mainAsync(),
// drops the handle and reports the end. One mutex guards both the state and the handle, and it is
// released before observers are told. Cancelling interrupts nothing: it raises flags, and running
// work ends when mainAsync() returns.
ZqAsyncOperation::ZqAsyncOperation() = default;

QString ZqAsyncOperation::rawValue(State state)
{
    switch (state) {
    case State::ready:
        return QStringLiteral("ready");
    case State::executing:
        return QStringLiteral("executing");
    case State::finished:
        return QStringLiteral("finished");
    }
    return {};
}

std::optional<ZqAsyncOperation::State> ZqAsyncOperation::stateFromRawValue(const QString &text)
{
    for (State state : {State::ready, State::executing, State::finished}) {
        // Comparing against rawValue() keeps both directions in step; case matters, so "Ready"
        // gives nothing.
        if (text == rawValue(state))
            return state;
    }
    return std::nullopt;
}

QString ZqAsyncOperation::keyPath(State state)
{
    QString raw = rawValue(state);
    // "executing" becomes "Executing" and then "isExecuting". Indexing needs a text that is not
    // empty, which holds for the three named states.
    raw[0] = raw[0].toUpper();
    return QStringLiteral("is") + raw;
}

ZqAsyncOperation::State ZqAsyncOperation::state() const
{
    std::lock_guard guard(m_stateLock);
    return m_state;
}

void ZqAsyncOperation::setState(State state)
{
    // Both keys are announced because both answers change: going from ready to executing,
    // isExecuting turns true and isReady turns false. The mutex is not recursive, so an observer
    // that asks for state() would deadlock if it were held during these calls.
    const State old = this->state();
    // Observers are told outside the lock, on the thread that changes the state.
    willChangeValue(keyPath(state));
    willChangeValue(keyPath(old));
    {
        std::lock_guard guard(m_stateLock);
        m_state = state;
    }
    didChangeValue(keyPath(state));
    didChangeValue(keyPath(old));
}

bool ZqAsyncOperation::isReady() const
{
    return ZqOperation::isReady() && state() == State::ready;
}

bool ZqAsyncOperation::isExecuting() const
{
    return state() == State::executing;
}

bool ZqAsyncOperation::isFinished() const
{
    return state() == State::finished;
}

bool ZqAsyncOperation::isAsynchronous() const
{
    return true;
}

void ZqAsyncOperation::start()
{
    // A finished operation is refused too, so an object cannot be reused for a second run.
    if (state() != State::ready) {
        zqLogError(QStringLiteral("#queue asynchronous operation '%1' started twice").arg(name()));
        return;
    }
    // Cancelled before its start, the operation goes straight to finished without a task, so
    // whoever waits for its end still sees it.
    if (isCancelled()) {
        setState(State::finished);
        return;
    }
    // This must come before the job is queued: a quick job could already have finished, and
    // executing would then overwrite its final state.
    setState(State::executing);
    auto task = std::make_shared<ExecutionTask>();
    {
        std::lock_guard guard(m_stateLock);
        m_executionTask = task;
    }
    // Only a weak reference: an operation that everyone else has let go is not kept alive by its own task.
    std::weak_ptr<ZqOperation> weakSelf = weak_from_this();
    zqWorkerPool()->start([weakSelf, task] {
        // The lock gives null when the operation is gone, and the job then does nothing. Otherwise
        // self keeps the operation alive until runTask() returns.
        auto self = std::static_pointer_cast<ZqAsyncOperation>(weakSelf.lock());
        if (self)
            self->runTask(task);
    });
}

void ZqAsyncOperation::runTask(const std::shared_ptr<ExecutionTask> &task)
{
    // Cancellation may have arrived while the job waited for a free thread; the work is then
    // skipped.
    if (isCancelled()) {
        setState(State::finished);
        return;
    }
    mainAsync();
    // The task is let go before the state says finished, so whoever sees the operation finished also
    // sees it without a task.
    {
        std::lock_guard guard(m_stateLock);
        if (m_executionTask == task)
            m_executionTask.reset();
    }
    setState(State::finished);
}

void ZqAsyncOperation::cancel()
{
    ZqOperation::cancel();
    // The local copy keeps the handle alive even if runTask() drops the member at the same moment.
    if (auto task = executionTask())
        task->cancel();
}

void ZqAsyncOperation::main()
{
    qFatal("You must not override `main`. Subclasses must implement `mainAsync`.");
}

std::shared_ptr<ZqAsyncOperation::ExecutionTask> ZqAsyncOperation::executionTask() const
{
    std::lock_guard guard(m_stateLock);
    return m_executionTask;
}

void ZqAsyncOperation::mainAsync()
{
    qFatal("Subclasses must implement `mainAsync`.");
}

bool ZqAsyncOperation::isTaskCancelled() const
{
    auto task = executionTask();
    // Without a task, the operation's own flag decides alone.
    return (task && task->isCancelled()) || isCancelled();
}
