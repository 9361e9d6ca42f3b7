// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

// Collapses a burst of calls into one run of the newest action, once no call came for the interval.
// call(), cancel() and dispose() may be used from any thread; the wait and the action run on the Qt main
// thread. A call that arrives while the action runs only replaces the stored action; when the run is over,
// one new wait starts. There is no maximum delay: a steady stream of calls postpones the action.
class ZqDebouncer
{
public:
    using Action = std::function<void()>;

    // interval in seconds, measured on the monotonic clock
    explicit ZqDebouncer(double interval);
    // A pending wait ends without running anything.
    ~ZqDebouncer();
    ZqDebouncer(const ZqDebouncer &) = delete;
    ZqDebouncer &operator=(const ZqDebouncer &) = delete;

    void call(Action action);
    // Drops the pending wait and the stored action; later calls work as before.
    void cancel();
    // Drops the pending wait and the stored action and ignores every later call.
    void dispose();

    double interval() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
