// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "sync/SyncTransactionCodec.h"

#include <QCache>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class ZqStorage;

// Decoded transaction files of one library's storage, by client and index, kept up to a total of bytes
// (the size of each file as read), the least recently used going first. A transaction file is written once
// and never replaced, so a decoded file stays valid; a file that could not be read is never kept, so one
// that arrives later is read then. Serving another storage empties the cache first. Thread-safe.
class SyncTransactionCache
{
public:
    explicit SyncTransactionCache(qint64 maximumBytes);
    SyncTransactionCache(const SyncTransactionCache &) = delete;
    SyncTransactionCache &operator=(const SyncTransactionCache &) = delete;

    // The decoded file, or none when it is not kept (or was kept for another storage).
    std::optional<SyncTransactionDescription> find(const ZqStorage &storage,
                                                   const QString &clientId,
                                                   qint64 index);
    // Keeps the file unless it alone is larger than the bound.
    void insert(const ZqStorage &storage,
                const QString &clientId,
                qint64 index,
                const SyncTransactionDescription &transaction,
                qint64 bytes);

    qint64 maximumBytes() const;
    qint64 keptBytes() const;
    int keptFiles() const;

private:
    void serve(const ZqStorage &storage);

    mutable std::mutex m_lock;
    const ZqStorage *m_storage = nullptr;
    QCache<QString, SyncTransactionDescription> m_files;
};
