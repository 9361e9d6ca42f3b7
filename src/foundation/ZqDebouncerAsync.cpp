#include "foundation/ZqDebouncerAsync.h"

#include "foundation/ZqDebouncerWait.h"
#include "foundation/ZqLogger.h"

#include <atomic>
#include <mutex>
#include <utility>

// The debouncer's state, shared with its pending wait and its running actions, which keep it alive.
class ZqDebouncerAsync::State : public std::enable_shared_from_this<ZqDebouncerAsync::State>
{
public:
    explicit State(double seconds)
        : m_interval(seconds)
    {
    }

    void call(Action action)
    {
        std::shared_ptr<ZqDebouncerWait> wait;
        {
            std::lock_guard guard(m_lock);
            if (m_isDisposed)
                return;
            m_lastAction = std::move(action);
            if (!m_isRunning)
                wait = replaceWaitLocked();
        }
        if (wait)
            startWait(wait);
    }

    void callNow(Action action, std::function<void()> finished)
    {
        {
            std::lock_guard guard(m_lock);
            if (!m_isDisposed) {
                m_lastAction = std::move(action);
                if (!m_isRunning && m_task) {
                    m_task->cancel();
                    m_task.reset();
                }
            }
        }
        fire(std::move(finished));
    }

    void dispose()
    {
        Action dropped; // released outside the lock: its captures may be anything
        std::lock_guard guard(m_lock);
        m_isDisposed = true;
        if (m_task)
            m_task->cancel();
        m_task.reset();
        dropped = std::move(m_lastAction);
        m_lastAction = nullptr;
    }

private:
    std::shared_ptr<ZqDebouncerWait> replaceWaitLocked()
    {
        if (m_task)
            m_task->cancel();
        m_task = std::make_shared<ZqDebouncerWait>();
        return m_task;
    }

    void startWait(const std::shared_ptr<ZqDebouncerWait> &wait)
    {
        // A strong reference: the state lives until its pending wait has let it go.
        std::shared_ptr<State> self = shared_from_this();
        ZqDebouncerWait::start(wait, m_interval, [self] { self->fire({}); });
    }

    void fire(std::function<void()> finished)
    {
        Action action;
        {
            std::lock_guard guard(m_lock);
            if (!m_isDisposed && m_lastAction) {
                action = std::move(m_lastAction);
                m_lastAction = nullptr;
                m_isRunning = true;
            }
        }
        if (!action) {
            if (finished)
                finished();
            return;
        }
        std::shared_ptr<State> self = shared_from_this();
        auto once = std::make_shared<std::atomic<bool>>(false);
        action([self, once, finished = std::move(finished)] {
            if (once->exchange(true))
                return; // a second call of done() would restart a finished run
            self->actionDone();
            if (finished)
                finished();
        });
    }

    void actionDone()
    {
        std::shared_ptr<ZqDebouncerWait> next;
        {
            std::lock_guard guard(m_lock);
            m_isRunning = false;
            m_task.reset();
            if (m_lastAction && !m_isDisposed)
                next = replaceWaitLocked();
        }
        if (next)
            startWait(next);
    }

    std::mutex m_lock; // serialises the state as an actor would; never held while an action runs
    std::shared_ptr<ZqDebouncerWait> m_task;
    const double m_interval;
    bool m_isDisposed = false;
    bool m_isRunning = false;
    Action m_lastAction;
};

ZqDebouncerAsync::ZqDebouncerAsync(double interval)
    : m_state(std::make_shared<State>(interval))
{
}

ZqDebouncerAsync::~ZqDebouncerAsync()
{
    zqLog().handler().log(ZqLogLevel_debug,
                          __FILE__,
                          "deinit",
                          __LINE__,
                          zqLog().context(),
                          QStringLiteral("#deinit zqDebouncer"),
                          {});
    m_state->dispose();
}

void ZqDebouncerAsync::call(Action action)
{
    m_state->call(std::move(action));
}

void ZqDebouncerAsync::callNow(Action action, std::function<void()> finished)
{
    m_state->callNow(std::move(action), std::move(finished));
}

void ZqDebouncerAsync::dispose()
{
    m_state->dispose();
}
