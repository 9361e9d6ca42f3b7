// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreRecord.h"

#include <functional>
#include <memory>
#include <vector>

class LazyValueSource;
class ModelDescription;
class SqliteStatement;
struct SelectLayout;
struct sqlite3_stmt;

// Steps the statement (its columns as the layout names them) to its end, appending a record for each row
// of a known entity, filled in place with room for exactly its values; texts that repeat are shared. The
// large values left out are read later through `lazySource`. `afterRecord`, when given, sees each row
// whose record was just appended, while the statement still stands on it.
void readRecordRows(SqliteStatement &statement,
                    const SelectLayout &layout,
                    const std::shared_ptr<const ModelDescription> &model,
                    const std::shared_ptr<const LazyValueSource> &lazySource,
                    std::vector<StoreRecord> &records,
                    const std::function<void(sqlite3_stmt *)> &afterRecord = {});
