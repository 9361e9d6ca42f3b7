#include "foundation/ZqDebouncer.h"

#include "foundation/ZqDebouncerWait.h"
#include "foundation/ZqLogger.h"

#include <mutex>
#include <utility>

struct ZqDebouncer::State : std::enable_shared_from_this<ZqDebouncer::State> {
    explicit State(double seconds)
        : interval(seconds)
    {
    }

    // Called with the lock held: replaces the pending wait with a new one, started once the lock is gone.
    std::shared_ptr<ZqDebouncerWait> replaceWaitLocked()
    {
        if (task)
            task->cancel();
        task = std::make_shared<ZqDebouncerWait>();
        return task;
    }

    void startWait(const std::shared_ptr<ZqDebouncerWait> &wait)
    {
        // Only a weak reference: a pending wait neither keeps the debouncer alive nor fires after it is gone.
        std::weak_ptr<State> weakState = weak_from_this();
        ZqDebouncerWait::start(wait, interval, [weakState, wait] {
            if (auto state = weakState.lock())
                state->fire(wait);
        });
    }

    void fire(const std::shared_ptr<ZqDebouncerWait> &wait)
    {
        Action action;
        {
            std::lock_guard guard(lock);
            if (wait->isCancelled() || isDisposed || !lastAction)
                return;
            action = std::move(lastAction);
            lastAction = nullptr;
            isRunning = true;
        }
        // The lock is not held: the action may call the debouncer itself.
        action();
        std::shared_ptr<ZqDebouncerWait> next;
        {
            std::lock_guard guard(lock);
            isRunning = false;
            task.reset();
            if (lastAction && !isDisposed)
                next = replaceWaitLocked();
        }
        if (next)
            startWait(next);
    }

    std::mutex lock;
    std::shared_ptr<ZqDebouncerWait> task;
    const double interval;
    bool isDisposed = false;
    bool isRunning = false;
    Action lastAction;
};

ZqDebouncer::ZqDebouncer(double interval)
    : m_state(std::make_shared<State>(interval))
{
}

ZqDebouncer::~ZqDebouncer()
{
    zqLog().handler().log(ZqLogLevel_debug,
                          __FILE__,
                          "deinit",
                          __LINE__,
                          zqLog().context(),
                          QStringLiteral("#deinit zqDebouncer"),
                          {});
    dispose();
}

void ZqDebouncer::call(Action action)
{
    std::shared_ptr<ZqDebouncerWait> wait;
    {
        std::lock_guard guard(m_state->lock);
        if (m_state->isDisposed)
            return;
        m_state->lastAction = std::move(action);
        if (!m_state->isRunning)
            wait = m_state->replaceWaitLocked();
    }
    if (wait)
        m_state->startWait(wait);
}

void ZqDebouncer::cancel()
{
    Action dropped; // released outside the lock: its captures may be anything
    std::lock_guard guard(m_state->lock);
    if (m_state->task)
        m_state->task->cancel();
    m_state->task.reset();
    dropped = std::move(m_state->lastAction);
    m_state->lastAction = nullptr;
}

void ZqDebouncer::dispose()
{
    Action dropped;
    std::lock_guard guard(m_state->lock);
    m_state->isDisposed = true;
    if (m_state->task)
        m_state->task->cancel();
    m_state->task.reset();
    dropped = std::move(m_state->lastAction);
    m_state->lastAction = nullptr;
}

double ZqDebouncer::interval() const
{
    return m_state->interval;
}
