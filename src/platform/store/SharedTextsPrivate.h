// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SqliteStatement;

// Texts that repeat from row to row (a contact, a currency, a category) are decoded once per fetch and
// shared between the records, as QString shares its data. A column whose texts mostly differ (ids,
// titles) is no longer looked up once that shows.
class SharedTexts
{
public:
    explicit SharedTexts(qsizetype columnCount);

    // The text of the column in the current row.
    QString text(const SqliteStatement &statement, int column);

private:
    static constexpr int maxLength = 64;
    static constexpr int judgedAfter = 4096;
    static constexpr std::uint32_t maxEntries = 4096;

    // An open-addressing table keyed by the texts' UTF-8 bytes, kept one after the other in `bytes`: a
    // look-up touches the entry and its bytes, no node and no string of its own.
    struct Entry {
        std::uint64_t hash = 0; // 0 for a free entry
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        QString text;
    };

    struct Column {
        std::vector<Entry> entries; // a power of two of them, at most half in use
        std::string bytes;
        std::uint32_t count = 0;
        // The entry the column's last text was, compared first: many columns hold one text in row after
        // row (a currency, a type), and a comparison is cheaper than hashing.
        const Entry *last = nullptr;
        int lookups = 0;
        int hits = 0;
        bool off = false;

        const Entry *find(std::string_view key, std::uint64_t hash) const;
        const Entry *insert(std::string_view key, std::uint64_t hash, const QString &text);

        std::string_view bytesOf(const Entry &entry) const
        {
            return {bytes.data() + entry.offset, entry.size};
        }
    };

    std::vector<Column> m_columns;
};
