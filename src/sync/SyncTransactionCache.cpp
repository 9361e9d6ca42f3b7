// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionCache.h"

namespace
{

// The index holds no slash, so whatever follows the last slash is the index. Two different pairs
// therefore never share a key, even if a client id contains slashes.
QString keyOf(const QString &clientId, qint64 index)
{
    return clientId + u'/' + QString::number(index);
}

// QCache counts its cost in qsizetype; a bound beyond that range is taken as the largest.
qsizetype costOf(qint64 bytes)
{
    return qsizetype(qBound<qint64>(0, bytes, std::numeric_limits<qsizetype>::max()));
}

} // namespace

SyncTransactionCache::SyncTransactionCache(qint64 maximumBytes)
    : m_files(costOf(maximumBytes))
{
}

// The caller must hold m_lock. Storages are compared by address, and the files go before the new
// address is set, so no entry is served for a storage it was not read from.
void SyncTransactionCache::serve(const ZqStorage &storage)
{
    if (m_storage == &storage)
        return;
    m_files.clear();
    m_storage = &storage;
}

std::optional<SyncTransactionDescription> SyncTransactionCache::find(const ZqStorage &storage,
                                                                     const QString &clientId,
                                                                     qint64 index)
{
    std::lock_guard guard(m_lock);
    serve(storage);
    // Looking up also marks the entry as recently used, so even a find needs the lock. The result
    // is copied out while the lock is held, because a later insert may delete the cached object.
    if (const SyncTransactionDescription *found = m_files.object(keyOf(clientId, index)))
        return *found;
    return std::nullopt;
}

void SyncTransactionCache::insert(const ZqStorage &storage,
                                  const QString &clientId,
                                  qint64 index,
                                  const SyncTransactionDescription &transaction,
                                  qint64 bytes)
{
    std::lock_guard guard(m_lock);
    serve(storage);
    // Compared before costOf limits the count, and before a copy is made that QCache would delete
    // at once.
    if (bytes > m_files.maxCost())
        return;
    // QCache owns the new object from here on and may evict others to make room.
    m_files.insert(keyOf(clientId, index), new SyncTransactionDescription(transaction), costOf(bytes));
}

qint64 SyncTransactionCache::maximumBytes() const
{
    std::lock_guard guard(m_lock);
    return m_files.maxCost();
}

qint64 SyncTransactionCache::keptBytes() const
{
    std::lock_guard guard(m_lock);
    return m_files.totalCost();
}

int SyncTransactionCache::keptFiles() const
{
    std::lock_guard guard(m_lock);
    return int(m_files.count());
}
