// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SharedTextsPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

// A quick mix of the bytes, 8 at a time; never 0, which marks a free entry.
std::uint64_t hashOf(std::string_view bytes)
{
    const char *data = bytes.data();
    size_t size = bytes.size();
    // The size goes into the seed because the tail below is padded with zeros: a text and the same
    // text with a zero byte appended would otherwise mix the same words.
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ size;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
        hash ^= hash >> 32;
    };
    for (; size >= 8; data += 8, size -= 8) {
        std::uint64_t word;
        std::memcpy(&word, data, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, data, size);
    mix(tail);
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 29;
    return hash | 1;
}

} // namespace

SharedTexts::SharedTexts(qsizetype columnCount)
    : m_columns(static_cast<size_t>(columnCount))
{
}

// Probes linearly from the hash's place. insert() keeps at least half the entries free, so the
// loop always meets a free one and ends; the mask works only because the table's size is a power
// of two.
const SharedTexts::Entry *SharedTexts::Column::find(std::string_view key, std::uint64_t hash) const
{
    if (entries.empty())
        return nullptr;
    const size_t mask = entries.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Entry &entry = entries[at];
        if (entry.hash == 0)
            return nullptr;
        if (entry.hash == hash && bytesOf(entry) == key)
            return &entry;
    }
}

const SharedTexts::Entry *SharedTexts::Column::insert(std::string_view key,
                                                      std::uint64_t hash,
                                                      const QString &text)
{
    // The first free entry from the hash's place on.
    const auto freeEntry = [this](std::uint64_t of) -> Entry & {
        const size_t mask = entries.size() - 1;
        size_t at = of & mask;
        while (entries[at].hash != 0)
            at = (at + 1) & mask;
        return entries[at];
    };
    // Doubles the table before more than half would be in use: 64 entries hold 32 texts, and the
    // 33rd gives 66 > 64 and grows it to 128. Moving the entries invalidates pointers to them, so
    // text() replaces `last` with the entry returned here. Offsets into `bytes` stay valid.
    if ((count + 1) * 2 > entries.size()) {
        std::vector<Entry> old =
            std::exchange(entries, std::vector<Entry>(std::max<size_t>(64, entries.size() * 2)));
        for (Entry &entry : old)
            if (entry.hash != 0)
                freeEntry(entry.hash) = std::move(entry);
    }
    Entry &entry = freeEntry(hash);
    entry.hash = hash;
    entry.offset = static_cast<std::uint32_t>(bytes.size());
    entry.size = static_cast<std::uint32_t>(key.size());
    entry.text = text;
    bytes.append(key);
    ++count;
    return &entry;
}

QString SharedTexts::text(const SqliteStatement &statement, int column)
{
    // The text is asked for before its size: the first call may convert the value to UTF-8, and
    // the size is then that of the converted text.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement.handle(), column));
    const int size = sqlite3_column_bytes(statement.handle(), column);
    Column &cache = m_columns[static_cast<size_t>(column)];
    if (cache.off || size > maxLength)
        return QString::fromUtf8(data, size);
    const std::string_view bytes(data ? data : "", static_cast<size_t>(size));
    ++cache.lookups;
    if (cache.last && cache.bytesOf(*cache.last) == bytes) {
        ++cache.hits;
        return cache.last->text;
    }
    const std::uint64_t hash = hashOf(bytes);
    if (const Entry *found = cache.find(bytes, hash)) {
        ++cache.hits;
        cache.last = found;
        return found->text;
    }
    QString text = QString::fromUtf8(data, size);
    // Judged only on a miss, from the 4096th look-up on: 2047 hits of 4096 turn the column off,
    // 2048 keep it. `last` points into the entries, so it is cleared with them.
    if (cache.lookups >= judgedAfter && cache.hits * 2 < cache.lookups) {
        cache.off = true;
        cache.last = nullptr;
        cache.entries = {};
        cache.bytes = {};
    } else if (cache.count < maxEntries) {
        cache.last = cache.insert(bytes, hash, text);
    }
    return text;
}
