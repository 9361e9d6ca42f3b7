// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Texts hashed as their UTF-16 units with the standard library's hash: the uids and stored texts asked
// for on every row of an export cost a fraction of the seeded hash of Qt's tables.
struct ZqTextHash {
    std::size_t operator()(const QString &text) const noexcept
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    }
};

// The values last found for texts that many records hold as one shared string (the store hands out one
// string for a text repeated from row to row: a contact's uid, a tax line), found by the string's data
// before any hash of its characters. Each kept string holds a reference to its data, which can then be
// neither freed nor changed in place: the same data of the same size is the same text. A string of
// static data is never kept. Direct-mapped; the values stay where their owner keeps them. One thread.
template <typename Value> class ZqSharedTextFront
{
public:
    const Value *find(const QString &text) const
    {
        if (m_entries.empty())
            return nullptr;
        const Entry &entry = m_entries[slotOf(text)];
        const bool same = entry.value != nullptr && entry.text.isSharedWith(text)
                          && entry.text.constData() == text.constData() && entry.text.size() == text.size();
        return same ? entry.value : nullptr;
    }

    void keep(const QString &text, const Value &value)
    {
        // Shared with itself only when it has data of its own.
        if (!text.isSharedWith(text))
            return;
        if (m_entries.empty())
            m_entries.resize(slots);
        m_entries[slotOf(text)] = {text, &value};
    }

    void clear() { m_entries.clear(); }

private:
    // Room for the contacts of a large library: the uids of a few thousand texts seldom share a slot.
    static constexpr std::size_t slots = 4096;

    struct Entry {
        QString text;
        const Value *value = nullptr;
    };

    static std::size_t slotOf(const QString &text)
    {
        // Texts are allocated at least 16 bytes apart.
        return (reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) % slots;
    }

    std::vector<Entry> m_entries;
};

// Values made from their key at its first ask and kept for the asks after, for what many documents of
// one export or report store alike (a tax line's text, a day). Bounded, for a library whose every
// document has one of its own: a full memo starts over, and only that lets a value kept go. Text keys
// shared from record to record (the string the memo was first asked with) are found by their data first.
// One thread.
template <typename Key, typename Value, typename Hash = std::hash<Key>> class ZqBoundedMemo
{
public:
    static constexpr std::size_t mostValues = 10000;

    template <typename Make> const Value &value(const Key &key, const Make &make)
    {
        if constexpr (textKeys) {
            if (const Value *kept = m_front.find(key))
                return *kept;
        }
        auto found = m_values.find(key);
        if (found == m_values.end()) {
            if (m_values.size() >= mostValues)
                clear();
            found = m_values.emplace(key, make()).first;
        }
        // Kept in front only when the text is the very string the memo keeps: a text of its own to a
        // record would never be asked again, and keeping it would push out one that is.
        if constexpr (textKeys) {
            if (found->first.isSharedWith(key))
                m_front.keep(key, found->second);
        }
        return found->second;
    }

private:
    static constexpr bool textKeys = std::is_same_v<Key, QString>;

    struct NoFront {
    };

    void clear()
    {
        m_values.clear();
        if constexpr (textKeys)
            m_front.clear();
    }

    std::unordered_map<Key, Value, Hash> m_values;
    [[no_unique_address]] std::conditional_t<textKeys, ZqSharedTextFront<Value>, NoFront> m_front;
};
