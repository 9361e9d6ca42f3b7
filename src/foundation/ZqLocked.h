// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <mutex>
#include <utility>

// A value shared across threads behind its own lock: a function a higher layer installs into a lower one
// (an alert, an opener), a process-wide registry. Readers take a copy, so no lock is held while what
// they read runs; change() runs a short edit under the lock (never a signal or foreign code).
template <typename Value> class ZqLocked
{
public:
    void set(Value value)
    {
        std::lock_guard guard(m_lock);
        m_value = std::move(value);
    }

    Value get() const
    {
        std::lock_guard guard(m_lock);
        return m_value;
    }

    template <typename Edit> void change(Edit edit)
    {
        std::lock_guard guard(m_lock);
        edit(m_value);
    }

private:
    mutable std::mutex m_lock;
    Value m_value{};
};
