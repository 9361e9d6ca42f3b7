// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreRecord.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ModelDescription;
struct SelectLayout;
struct SqliteConnection;

// The records of many primary keys read in parts at once: the keys, sorted and each once, split into runs
// of about as many keys, each run read by the same statement through a reader of the connection's
// SqliteReaders. All parts see one and the same commit, the last one when they began.
class ParallelKeyFetch
{
public:
    // Fewer keys than this are read through the one connection (tests lower it): starting the readers
    // costs more than they gain on a few.
    static size_t &fewestKeys();

    // The records of the keys `select` (whose one parameter is a JSON list of keys, its columns as the
    // layout names them) answers, each once, the runs one after the other in ascending order of their
    // keys; missing keys are left out.
    // Nothing when they are better read through the one connection: few keys, the connection inside a
    // transaction, or the file's write lock held by another writer (never waited for). Called with the
    // connection's lock held. Throws StoreError.
    static std::optional<std::vector<StoreRecord>> fetch(SqliteConnection &connection,
                                                         const QString &select,
                                                         const SelectLayout &layout,
                                                         const std::shared_ptr<const ModelDescription> &model,
                                                         const std::vector<std::int64_t> &primaryKeys);

    // For tests: switched off, every fetch by keys goes through the one connection.
    static bool &enabled();
};
