// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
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
    static constexpr size_t maxEntries = 4096;

    struct BytesHash {
        using is_transparent = void;

        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };

    using TextMap = std::unordered_map<std::string, QString, BytesHash, std::equal_to<>>;

    struct Column {
        TextMap texts;
        // The entry the column's last text was, compared first: many columns hold one text in row after
        // row (a currency, a type), and a comparison is cheaper than hashing.
        const TextMap::value_type *last = nullptr;
        int lookups = 0;
        int hits = 0;
        bool off = false;
    };

    std::vector<Column> m_columns;
};
