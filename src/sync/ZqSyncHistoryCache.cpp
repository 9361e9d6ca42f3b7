// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/ZqSyncHistoryCache.h"

// Every path into the one hash takes the same non-recursive mutex, so a callback that calls back
// into the cache would deadlock. Both update() forms end in modify(), which edits an entry in
// place, while store() and restore() overwrite what is there.
SyncEntryHistory ZqSyncHistoryCache::history(const QString &uid,
                                             qint64 defaultVersion,
                                             const ZqJsonValue::Object &defaultHistory) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_cache.constFind(uid);
    if (found != m_cache.constEnd())
        return *found;
    // A miss inserts nothing, so a later modify() of this uid still calls its makeDefault.
    return {defaultVersion, 0, defaultHistory};
}

void ZqSyncHistoryCache::store(const QString &uid, const SyncEntryHistory &history)
{
    std::lock_guard guard(m_lock);
    // Replaces the whole entry without comparing versions: storing version 3 over version 5 leaves
    // 3.
    m_cache.insert(uid, history);
}

SyncEntryHistory ZqSyncHistoryCache::update(const QString &uid,
                                            qint64 defaultVersion,
                                            const ZqJsonValue::Object &defaultHistory,
                                            const std::function<void(SyncEntryHistory &)> &change)
{
    return update(
        uid,
        [&] {
            return SyncEntryHistory{defaultVersion, 0, defaultHistory};
        },
        change);
}

SyncEntryHistory ZqSyncHistoryCache::update(const QString &uid,
                                            const std::function<SyncEntryHistory()> &makeDefault,
                                            const std::function<void(SyncEntryHistory &)> &change)
{
    SyncEntryHistory result;
    modify(uid, makeDefault, [&](SyncEntryHistory &history) {
        change(history);
        // Copied while the lock is still held; reading it back through history() afterwards could
        // show another thread's later change.
        result = history;
    });
    return result;
}

void ZqSyncHistoryCache::modify(const QString &uid,
                                const std::function<SyncEntryHistory()> &makeDefault,
                                const std::function<void(SyncEntryHistory &)> &change)
{
    std::lock_guard guard(m_lock);
    auto found = m_cache.find(uid);
    // makeDefault runs under the lock too. With a default of version 4 and a change adding 1, the
    // first call stores 5; the next starts from 5 and ignores its default.
    if (found == m_cache.end())
        found = m_cache.insert(uid, makeDefault());
    change(*found);
}

void ZqSyncHistoryCache::read(const std::function<void(const QHash<QString, SyncEntryHistory> &)> &read) const
{
    std::lock_guard guard(m_lock);
    read(m_cache);
}

QHash<QString, SyncEntryHistory> ZqSyncHistoryCache::snapshot() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // QHash shares its data implicitly, so this copy is cheap and later changes to the cache
    // detach from it.
    return m_cache;
}

void ZqSyncHistoryCache::restore(const QHash<QString, SyncEntryHistory> &histories)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Entries first cached after the snapshot disappear, and later changes to the others are
    // undone.
    m_cache = histories;
}
