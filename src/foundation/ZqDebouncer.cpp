// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDebouncer.h"

#include "foundation/ZqDebouncerPrivate.h"
#include "foundation/ZqDebouncerWait.h"

#include <utility>

struct ZqDebouncer::State : ZqDebouncerSchedule<ZqDebouncer::Action>,
                            std::enable_shared_from_this<ZqDebouncer::State> {
    using ZqDebouncerSchedule::ZqDebouncerSchedule;

    void startWait(const std::shared_ptr<ZqDebouncerWait> &wait)
    {
        // Only a weak reference: a pending wait neither keeps the debouncer alive nor fires after it is gone.
        std::weak_ptr<State> weakState = weak_from_this();
        ZqDebouncerWait::start(wait, interval(), [weakState, wait] {
            if (auto state = weakState.lock())
                state->fire(wait);
        });
    }

    void fire(const std::shared_ptr<ZqDebouncerWait> &wait)
    {
        const Action action = takeForRun(wait.get());
        if (!action)
            return;
        // The lock is not held: the action may call the debouncer itself.
        action();
        if (const std::shared_ptr<ZqDebouncerWait> next = finishRun())
            startWait(next);
    }
};

ZqDebouncer::ZqDebouncer(double interval)
    : m_state(std::make_shared<State>(interval))
{
}

ZqDebouncer::~ZqDebouncer()
{
    zqLogDebouncerDeinit();
    dispose();
}

void ZqDebouncer::call(Action action)
{
    if (const std::shared_ptr<ZqDebouncerWait> wait = m_state->store(std::move(action)))
        m_state->startWait(wait);
}

void ZqDebouncer::cancel()
{
    m_state->drop(false);
}

void ZqDebouncer::dispose()
{
    m_state->drop(true);
}

double ZqDebouncer::interval() const
{
    return m_state->interval();
}
