// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDebouncerAsync.h"

#include "foundation/ZqDebouncerPrivate.h"
#include "foundation/ZqDebouncerWait.h"

#include <atomic>
#include <utility>

// The debouncer's state, shared with its pending wait and its running actions, which keep it alive.
class ZqDebouncerAsync::State : public ZqDebouncerSchedule<ZqDebouncerAsync::Action>,
                                public std::enable_shared_from_this<ZqDebouncerAsync::State>
{
public:
    using ZqDebouncerSchedule::ZqDebouncerSchedule;

    void call(Action action)
    {
        if (const std::shared_ptr<ZqDebouncerWait> wait = store(std::move(action)))
            startWait(wait);
    }

    void callNow(Action action, std::function<void()> finished)
    {
        storeForImmediateRun(std::move(action));
        fire(std::move(finished));
    }

    void dispose() { drop(true); }

private:
    void startWait(const std::shared_ptr<ZqDebouncerWait> &wait)
    {
        // A strong reference: the state lives until its pending wait has let it go.
        std::shared_ptr<State> self = shared_from_this();
        ZqDebouncerWait::start(wait, interval(), [self] { self->fire({}); });
    }

    void fire(std::function<void()> finished)
    {
        const Action action = takeForRun();
        // Nothing is stored after dispose() or when an earlier firing took the action; a callNow()
        // caller still gets its finished callback.
        if (!action) {
            if (finished)
                finished();
            return;
        }
        std::shared_ptr<State> self = shared_from_this();
        // Copies of the done callback share this one flag, so when two threads call done() at once
        // only the first exchange sees false.
        auto once = std::make_shared<std::atomic<bool>>(false);
        action([self, once, finished = std::move(finished)] {
            if (once->exchange(true))
                return; // a second call of done() would restart a finished run
            // The run ends before finished is called, so a call() made inside finished can start a
            // wait instead of only storing its action.
            self->actionDone();
            if (finished)
                finished();
        });
    }

    void actionDone()
    {
        // The new wait lasts the full interval: with 2 seconds, an action stored during a run that
        // ends at second 5 fires at second 7 at the earliest.
        if (const std::shared_ptr<ZqDebouncerWait> next = finishRun())
            startWait(next);
    }
};

ZqDebouncerAsync::ZqDebouncerAsync(double interval)
    : m_state(std::make_shared<State>(interval))
{
}

ZqDebouncerAsync::~ZqDebouncerAsync()
{
    zqLogDebouncerDeinit();
    // A running action still holds the state through its done callback; calling that later starts
    // no new wait.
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
