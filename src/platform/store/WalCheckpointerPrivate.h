// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqliteDatabasePrivate.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a database's write-ahead log back into the database file on a thread of its own, so that a
// commit never waits for that copy and its fdatasync. The writing connection's own automatic checkpoint
// is switched off; each of its commits reports the log's length here, and once the log has grown past
// the threshold the thread runs a passive checkpoint on a connection of its own. A passive checkpoint
// waits for no reader or writer: it copies what no reader still needs and leaves the rest to the next
// one. Commits stay as durable as before, since the log holds them until they are copied.
//
// The same thread keeps up the search index once the saves that asked for it pause: it folds in the rows
// large saves left stale (foldSearchIndexStep), then merges the segments the saves leave unmerged
// (mergeSearchIndex), in small steps of a transaction each, so that a save waits for one step at most.
// Its connection waits for no lock: a step that finds the file busy is left to the next save's request.
class WalCheckpointer
{
public:
    // SQLite's own automatic checkpoint runs at this many pages.
    static constexpr int defaultThresholdFrames = 1000;

    // How long the saves pause before the merging starts.
    static constexpr std::chrono::milliseconds mergePause{20};
    // The merge work of one step, in pages of each full-text table (FTS5's own unit of merge work).
    static constexpr int mergeStepPages = 64;
    // The stale rows folded into the search index in one step, before any merging.
    static constexpr std::int64_t foldStepRows = 1000;
    // After a step that left more work, the thread rests about as long as the step took (up to this), so
    // that other programs writing the file find it free half of the time.
    static constexpr std::chrono::milliseconds longestRest{50};

    // Watches `writer`, an open connection to the database at `path` in WAL mode, and merges the search
    // index of `searchColumns` when asked; throws StoreError(databaseFailure) when the file cannot be
    // opened a second time.
    WalCheckpointer(sqlite3 *writer,
                    const QString &path,
                    int thresholdFrames = defaultThresholdFrames,
                    const QStringList &searchColumns = {});
    // Lets a checkpoint under way finish, then stops the thread; the writer is left without a hook.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Returns once every checkpoint and merge asked for so far has run.
    void waitUntilIdle();

    // While the store's own connection writes (from before it asks for the file's write lock to its
    // commit), no step of index work starts: after a large save the steps follow one another, and a
    // writer waiting for the lock with SQLite's busy handler could miss every moment between two of
    // them. The save waits for the step under way at most.
    class WriterTurn
    {
    public:
        explicit WriterTurn(WalCheckpointer &checkpointer);
        ~WriterTurn();
        WriterTurn(const WriterTurn &) = delete;
        WriterTurn &operator=(const WriterTurn &) = delete;

    private:
        WalCheckpointer &m_checkpointer;
    };

    // Asks for the search index's merge work, after a save that wrote the index (and on opening); each
    // request postpones the merging by the pause.
    void requestMerge();
    // Asks for the rows marked stale to be folded into the index before the merging, after a save that
    // marked them.
    void requestFold();

private:
    static int walCommitted(void *checkpointer, sqlite3 *db, const char *name, int frames);
    void run();
    void checkpoint();
    void requestIndexWork(bool fold);
    // One step of folding stale rows (`fold`) or of merge work; true when there may be more.
    bool indexStep(bool fold);

    sqlite3 *m_writer;
    const int m_thresholdFrames;
    SqliteDatabase m_database;
    SqliteStatementCache m_statements;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    const QStringList m_searchColumns;
    bool m_requested = false;
    bool m_mergeWanted = false;
    bool m_foldWanted = false;
    std::uint64_t m_mergeRequests = 0;
    // The requests counted when the saves last paused: steps go on without a pause while no save asks.
    std::uint64_t m_mergeRequestsAtPause = 0;
    bool m_running = false;
    int m_writers = 0; // turns of the store's own connection
    bool m_stopping = false;
    std::thread m_thread;
};
