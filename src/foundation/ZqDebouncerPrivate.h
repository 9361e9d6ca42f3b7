// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDebouncerWait.h"
#include "foundation/ZqLogger.h"

#include <memory>
#include <mutex>
#include <source_location>
#include <utility>

// The debug line both debouncers leave when they go, under the function name "deinit" and with the file
// and line of the destructor that calls it.
inline void zqLogDebouncerDeinit(std::source_location where = std::source_location::current())
{
    zqLog().handler().log(ZqLogLevel_debug,
                          where.file_name(),
                          "deinit",
                          static_cast<int>(where.line()),
                          zqLog().context(),
                          QStringLiteral("#deinit zqDebouncer"),
                          {});
}

// The bookkeeping both debouncers share: the newest stored action, the pending wait, and whether an action
// runs or the debouncer was disposed. Each member function takes the lock itself and returns with it
// released; the lock serialises the state as an actor would and is never held while an action runs or a
// wait starts. A returned wait is for the caller to start once the lock is gone.
template <typename Action> class ZqDebouncerSchedule
{
public:
    explicit ZqDebouncerSchedule(double interval)
        : m_interval(interval)
    {
    }

    double interval() const { return m_interval; }

    // Stores the action in place of the one before; the new wait when no action runs now. Nothing once
    // disposed.
    std::shared_ptr<ZqDebouncerWait> store(Action action)
    {
        std::lock_guard guard(m_lock);
        if (m_isDisposed)
            return nullptr;
        m_lastAction = std::move(action);
        if (m_isRunning)
            return nullptr;
        return replaceWaitLocked();
    }

    // Stores the action for a run that starts at once, and drops the pending wait when no action runs now.
    void storeForImmediateRun(Action action)
    {
        std::lock_guard guard(m_lock);
        if (m_isDisposed)
            return;
        m_lastAction = std::move(action);
        if (!m_isRunning && m_task) {
            m_task->cancel();
            m_task.reset();
        }
    }

    // Drops the pending wait and the stored action; disposing also ignores every later call.
    void drop(bool disposing)
    {
        Action dropped; // released outside the lock: its captures may be anything
        std::lock_guard guard(m_lock);
        if (disposing)
            m_isDisposed = true;
        if (m_task)
            m_task->cancel();
        m_task.reset();
        dropped = std::move(m_lastAction);
        m_lastAction = nullptr;
    }

    // The stored action, now counted as running; empty when there is none, the debouncer is disposed or
    // the wait that fires (if one does) was cancelled meanwhile.
    Action takeForRun(const ZqDebouncerWait *firingWait = nullptr)
    {
        std::lock_guard guard(m_lock);
        if ((firingWait && firingWait->isCancelled()) || m_isDisposed || !m_lastAction)
            return nullptr;
        Action action = std::move(m_lastAction);
        m_lastAction = nullptr;
        m_isRunning = true;
        return action;
    }

    // Ends a run; the new wait when an action was stored while it ran.
    std::shared_ptr<ZqDebouncerWait> finishRun()
    {
        std::lock_guard guard(m_lock);
        m_isRunning = false;
        m_task.reset();
        if (m_lastAction && !m_isDisposed)
            return replaceWaitLocked();
        return nullptr;
    }

private:
    std::shared_ptr<ZqDebouncerWait> replaceWaitLocked()
    {
        if (m_task)
            m_task->cancel();
        m_task = std::make_shared<ZqDebouncerWait>();
        return m_task;
    }

    std::mutex m_lock;
    std::shared_ptr<ZqDebouncerWait> m_task;
    const double m_interval;
    bool m_isDisposed = false;
    bool m_isRunning = false;
    Action m_lastAction;
};
