// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqliteDatabasePrivate.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a database's write-ahead log back into the database file on a thread of its own, so that a
// commit never waits for that copy and its fdatasync. The writing connection's own automatic checkpoint
// is switched off; each of its commits reports the log's length here, and once the log has grown past
// the threshold the thread runs a passive checkpoint on a connection of its own. A passive checkpoint
// waits for no reader or writer: it copies what no reader still needs and leaves the rest to the next
// one. Commits stay as durable as before, since the log holds them until they are copied.
class WalCheckpointer
{
public:
    // SQLite's own automatic checkpoint runs at this many pages.
    static constexpr int defaultThresholdFrames = 1000;

    // Watches `writer`, an open connection to the database at `path` in WAL mode; throws
    // StoreError(databaseFailure) when the file cannot be opened a second time.
    WalCheckpointer(sqlite3 *writer, const QString &path, int thresholdFrames = defaultThresholdFrames);
    // Lets a checkpoint under way finish, then stops the thread; the writer is left without a hook.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Returns once every checkpoint asked for so far has run.
    void waitUntilIdle();

private:
    static int walCommitted(void *checkpointer, sqlite3 *db, const char *name, int frames);
    void run();
    void checkpoint();

    sqlite3 *m_writer;
    const int m_thresholdFrames;
    SqliteDatabase m_database;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};
