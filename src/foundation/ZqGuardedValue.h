// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <mutex>
#include <utility>

// A value that any thread may read or replace, each access under the value's own lock: the process-wide
// records such as the shared tracker or the open library. Reads give a copy, so nothing is used while
// the lock is held, and a replaced value is handed back to be released outside the lock.
template <typename Value> class ZqGuardedValue
{
public:
    ZqGuardedValue() = default;
    ZqGuardedValue(const ZqGuardedValue &) = delete;
    ZqGuardedValue &operator=(const ZqGuardedValue &) = delete;

    Value get() const
    {
        const std::lock_guard guard(m_mutex);
        return m_value;
    }

    // Stores the new value and answers the one it replaced.
    [[nodiscard]] Value exchange(Value value)
    {
        const std::lock_guard guard(m_mutex);
        return std::exchange(m_value, std::move(value));
    }

    // The value, first made by make() (under the lock, so only once) while it tests false.
    template <typename Make> Value getOrMake(Make &&make)
    {
        const std::lock_guard guard(m_mutex);
        if (!m_value)
            m_value = make();
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    Value m_value{};
};
