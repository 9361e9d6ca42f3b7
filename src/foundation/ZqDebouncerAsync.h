// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

// The debouncer for asynchronous actions. An action starts its work and calls its `done` argument (once,
// from any thread) when the work is over; the debouncer counts it as running until then. Waits run on the
// Qt main thread and so do the actions they fire. callNow() fires at once on the calling thread and may
// start an action while an earlier one is still running, so two actions can interleave.
class ZqDebouncerAsync
{
public:
    using Done = std::function<void()>;
    using Action = std::function<void(Done done)>;

    // interval in seconds, measured on the monotonic clock
    explicit ZqDebouncerAsync(double interval);
    // Disposes the state; a pending wait then ends without running anything.
    ~ZqDebouncerAsync();
    ZqDebouncerAsync(const ZqDebouncerAsync &) = delete;
    ZqDebouncerAsync &operator=(const ZqDebouncerAsync &) = delete;

    void call(Action action);
    // Replaces the stored action and runs it now; `finished` runs when that firing is over (at once when it
    // had nothing to run).
    void callNow(Action action, std::function<void()> finished = {});
    void dispose();

    class State;

private:
    std::shared_ptr<State> m_state;
};
