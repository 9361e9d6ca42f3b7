// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqliteStore.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// The insides of a store: its file and model, and the connection until the store is removed.
class SqliteStorePrivate
{
public:
    // The open connection; throws StoreError(storeClosed) once the store was removed.
    std::shared_ptr<SqliteConnection> liveConnection() const;

    QString path;
    std::shared_ptr<const ModelDescription> model;
    mutable std::mutex connectionLock; // guards the pointer only; the connection has its own lock
    std::shared_ptr<SqliteConnection> connection;
    std::atomic<bool> removed{false};
    std::atomic<std::uint64_t> saves{0}; // counted under the connection's lock, before writing
};
