// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

// Texts hashed as their UTF-16 units with the standard library's hash: the uids and stored texts asked
// for on every row of an export cost a fraction of the seeded hash of Qt's tables.
struct ZqTextHash {
    std::size_t operator()(const QString &text) const noexcept
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    }
};

// Values made from their key at its first ask and kept for the asks after, for what many documents of
// one export or report store alike (a tax line's text, a day). Bounded, for a library whose every
// document has one of its own: a full memo starts over, and only that lets a value kept go. One thread.
template <typename Key, typename Value, typename Hash = std::hash<Key>> class ZqBoundedMemo
{
public:
    static constexpr std::size_t mostValues = 10000;

    template <typename Make> const Value &value(const Key &key, const Make &make)
    {
        if (const auto found = m_values.find(key); found != m_values.cend())
            return found->second;
        if (m_values.size() >= mostValues)
            m_values.clear();
        return m_values.emplace(key, make()).first->second;
    }

private:
    std::unordered_map<Key, Value, Hash> m_values;
};
