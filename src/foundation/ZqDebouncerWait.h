// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>

// One wait of a debouncer: a single-shot timer on the Qt main thread that can be cancelled from any thread.
// A cancelled wait still lets its timer expire, but then runs nothing.
class ZqDebouncerWait
{
public:
    // Starts the timer (from any thread; elsewhere than on the main thread it starts once the main thread
    // gets to it). onExpired runs on the main thread unless the wait was cancelled.
    static void start(const std::shared_ptr<ZqDebouncerWait> &wait,
                      double seconds,
                      std::function<void()> onExpired);

    void cancel() { m_cancelled.store(true); }

    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled = false;
};
