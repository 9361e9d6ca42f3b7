// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

// The sync history of one record: its version, when it was last changed and, per attribute (and per entry
// of a JSON-object attribute, "attr.entry"), the version at which that key last changed. Plain value.
struct SyncEntryHistory {
    qint64 version = 0;
    double timestamp = 0;
    ZqJsonValue::Object history;
};

// The newest sync history of every record that change capture or the apply step touched, by uid. It takes
// precedence over what a record stores, because a record's stored version lags behind while saves wait to
// be written. Shared by the main thread and the sync thread; every call holds the cache's lock throughout.
class ZqSyncHistoryCache
{
public:
    ZqSyncHistoryCache() = default;
    ZqSyncHistoryCache(const ZqSyncHistoryCache &) = delete;
    ZqSyncHistoryCache &operator=(const ZqSyncHistoryCache &) = delete;

    // The cached history, or one made of the defaults with timestamp 0 (not stored).
    SyncEntryHistory history(const QString &uid,
                             qint64 defaultVersion,
                             const ZqJsonValue::Object &defaultHistory) const;

    void store(const QString &uid, const SyncEntryHistory &history);

    // Reads the history (as history() does), lets `change` modify it and stores the result, all in one
    // holding of the lock, so that capture and apply never interleave on one record. `change` must not
    // call back into the cache, nor wait for the main thread, whose capture may be waiting for the lock.
    // Answers the stored history.
    SyncEntryHistory update(const QString &uid,
                            qint64 defaultVersion,
                            const ZqJsonValue::Object &defaultHistory,
                            const std::function<void(SyncEntryHistory &)> &change);
    // The same with the defaults made only when the cache has no history of the record: reading a
    // record's stored history means decoding it.
    SyncEntryHistory update(const QString &uid,
                            const std::function<SyncEntryHistory()> &makeDefault,
                            const std::function<void(SyncEntryHistory &)> &change);
    // update() answering nothing: `change` takes what it needs of the history while it holds the lock.
    void modify(const QString &uid,
                const std::function<SyncEntryHistory()> &makeDefault,
                const std::function<void(SyncEntryHistory &)> &change);

    // Lets `read` see every cached history in one holding of the lock: it must not call back into the
    // cache, and may hand the histories to other threads to read until it returns.
    void read(const std::function<void(const QHash<QString, SyncEntryHistory> &)> &read) const;

    // Every cached history, and a return to such a copy (a sync pass that was given up).
    QHash<QString, SyncEntryHistory> snapshot() const;
    void restore(const QHash<QString, SyncEntryHistory> &histories);

private:
    mutable std::mutex m_lock;
    QHash<QString, SyncEntryHistory> m_cache;
};
