// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/SqliteStorePrivate.h"

#include <sqlite3.h>

#include <string_view>

using namespace Qt::StringLiterals;

std::vector<SqliteStore::StoredKey> SqliteStore::fetchKeys(const FetchRequest &request) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    const CompiledFetch fetch = compileFetch(request, *d->model, true);
    std::vector<StoredKey> keys;
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(fetch.sql);
    bindAll(statement, fetch.bindings);
    sqlite3_stmt *handle = statement.handle();
    const EntityLayout *last = nullptr;
    while (statement.step()) {
        const auto *nameData = reinterpret_cast<const char *>(sqlite3_column_text(handle, 1));
        const std::string_view name(nameData ? nameData : "",
                                    static_cast<size_t>(sqlite3_column_bytes(handle, 1)));
        const auto named = [&name](const EntityLayout *entry) {
            return entry
                   && std::string_view(entry->name.constData(), static_cast<size_t>(entry->name.size()))
                          == name;
        };
        if (!named(last)) {
            last = nullptr;
            for (const EntityLayout &candidate : fetch.layout.entities)
                if (named(&candidate))
                    last = &candidate;
        }
        if (!last) {
            // As a fetch of records does: rows of entities the model no longer has are skipped.
            zqLogWarning(u"#store skipped a row of an unknown entity"_s);
            continue;
        }
        keys.push_back({sqlite3_column_int64(handle, 0), last->entity});
    }
    statement.reset();
    return keys;
}
