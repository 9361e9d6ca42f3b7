// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SharedTextsPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"

#include <sqlite3.h>

SharedTexts::SharedTexts(qsizetype columnCount)
    : m_columns(static_cast<size_t>(columnCount))
{
}

QString SharedTexts::text(const SqliteStatement &statement, int column)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement.handle(), column));
    const int size = sqlite3_column_bytes(statement.handle(), column);
    Column &cache = m_columns[static_cast<size_t>(column)];
    if (cache.off || size > maxLength)
        return QString::fromUtf8(data, size);
    const std::string_view bytes(data ? data : "", static_cast<size_t>(size));
    ++cache.lookups;
    if (cache.last && cache.last->first == bytes) {
        ++cache.hits;
        return cache.last->second;
    }
    const auto found = cache.texts.find(bytes);
    if (found != cache.texts.end()) {
        ++cache.hits;
        cache.last = &*found;
        return found->second;
    }
    QString text = QString::fromUtf8(data, size);
    if (cache.lookups >= judgedAfter && cache.hits * 2 < cache.lookups) {
        cache.off = true;
        cache.last = nullptr;
        cache.texts = {};
    } else if (cache.texts.size() < maxEntries) {
        cache.last = &*cache.texts.emplace(std::string(bytes), text).first;
    }
    return text;
}
