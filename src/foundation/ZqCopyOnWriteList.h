// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A list of shared entries read far more often than changed, as the loggers' handler lists are: readers
// take an immutable snapshot without a lock, so an entry may add or remove entries while it is being
// called; adding or removing publishes a new snapshot. Thread-safe.
template <typename T> class ZqCopyOnWriteList
{
public:
    using Entries = std::vector<std::shared_ptr<T>>;

    ZqCopyOnWriteList()
        : m_entries(std::make_shared<const Entries>())
    {
    }

    // Adds the entry once: a second add of the same object, or a null entry, changes nothing.
    void add(const std::shared_ptr<T> &entry)
    {
        if (!entry)
            return;
        std::lock_guard guard(m_writeLock);
        const std::shared_ptr<const Entries> current = m_entries.load();
        if (std::find(current->begin(), current->end(), entry) != current->end())
            return;
        auto next = std::make_shared<Entries>(*current);
        next->push_back(entry);
        m_entries.store(std::move(next));
    }

    // Removes every entry of that object; an unknown object changes nothing. A reader holding an older
    // snapshot may still reach it.
    void remove(const T *entry)
    {
        std::lock_guard guard(m_writeLock);
        const std::shared_ptr<const Entries> current = m_entries.load();
        auto next = std::make_shared<Entries>(*current);
        if (std::erase_if(*next, [&](const auto &held) { return held.get() == entry; }) > 0)
            m_entries.store(std::move(next));
    }

    std::shared_ptr<const Entries> snapshot() const { return m_entries.load(); }

private:
    std::mutex m_writeLock; // serialises add and remove; readers never take it
    std::atomic<std::shared_ptr<const Entries>> m_entries;
};
